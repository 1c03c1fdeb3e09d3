#pragma once
// The lattice of 40 x 40 x 40 cubes that the spinning cube, the squid and
// the explosion are made of: 64,000 of the show's 65,536 cubes, cube
// 1600 i + 40 j + k at lattice place (i, j, k).

namespace cube_lattice {

constexpr int Side = 40;
constexpr int Cubes = Side * Side * Side;

}  // namespace cube_lattice
