/*
 * Reporting helpers for the differential harness. FirstArrayDifference compares the three global
 * cube arrays with a snapshot byte for byte and, for each array that differs, names its first
 * differing element and the cube it belongs to. LevelsToTest lists every vector level from 0 up to
 * the one the machine supports.
 */
#include "differential_harness.h"

namespace {
void Describe(std::ostringstream& out, const char* name, const float* got, const float* want,
              std::size_t count, int perCube) {
    for (std::size_t i = 0; i < count; ++i) {
        // Bytes rather than ==, so NaN matches NaN while -0 and +0 differ.
        if (std::memcmp(&got[i], &want[i], sizeof(float)) == 0) continue;
        out << name << "[" << i << "] (cube " << i / perCube << ") is " << got[i] << ", reference "
            << want[i] << "; ";
        return;
    }
}
}  // namespace

std::string FirstArrayDifference(const ArraysSnapshot& expected) {
    const bool positions =
        std::memcmp(CubePositions, expected.positions.data(), sizeof CubePositions) == 0;
    const bool colours = std::memcmp(CubeColors, expected.colours.data(), sizeof CubeColors) == 0;
    const bool sizes = std::memcmp(CubeSizes, expected.sizes.data(), sizeof CubeSizes) == 0;
    if (positions && colours && sizes) return "";
    std::ostringstream out;
    // Nine significant digits tell any two floats apart.
    out.precision(9);
    if (!positions)
        Describe(out, "positions", CubePositions, expected.positions.data(), MaxCubes * 3, 3);
    if (!colours) Describe(out, "colours", CubeColors, expected.colours.data(), MaxCubes * 4, 4);
    if (!sizes) Describe(out, "sizes", CubeSizes, expected.sizes.data(), MaxCubes, 1);
    return out.str();
}

std::vector<SimdLevel> LevelsToTest() {
    std::vector<SimdLevel> levels;
    // Takes the enum's values as consecutive integers from 0.
    for (int level = 0; level <= static_cast<int>(SupportedSimdLevel()); ++level) {
        levels.push_back(static_cast<SimdLevel>(level));
    }
    return levels;
}
