#pragma once
// The lattices (cube_lattice.h) of SpinningCube and SquidScene, walked in
// groups of two rows: cube 1600 i + 40 j + k lies in row 40 i + j, and rows
// 2g and 2g + 1 (same i, j even and odd) make group g of 80 cubes, a whole
// number of vectors of 4, 8 or 16 lanes. These are the lanes' places in a
// group, for loading per-lane tables.

#include "scenes/cube_lattice.h"

namespace lattice_groups {

constexpr int Side = cube_lattice::Side;
constexpr int Cubes = cube_lattice::Cubes;
constexpr int GroupCubes = 2 * Side;
constexpr int Groups = Side * Side * Side / GroupCubes;

struct Pattern {
    int depth[GroupCubes];        // k of each lane
    float secondRow[GroupCubes];  // 1 for lanes in the group's second row, else 0
};

constexpr Pattern MakePattern() {
    Pattern pattern{};
    for (int lane = 0; lane < GroupCubes; ++lane) {
        pattern.depth[lane] = lane % Side;
        pattern.secondRow[lane] = lane < Side ? 0.0f : 1.0f;
    }
    return pattern;
}

alignas(64) inline constexpr Pattern pattern = MakePattern();

// values[lane] = perDepth[k of the lane], over one group.
inline void SpreadOverGroup(const float* perDepth, float* values) {
    for (int lane = 0; lane < GroupCubes; ++lane) values[lane] = perDepth[pattern.depth[lane]];
}

}  // namespace lattice_groups
