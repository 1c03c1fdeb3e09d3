#pragma once
// A frame as OpenGL reads it back (bottom row first, the cubes' own alpha)
// turned into the picture a viewer sees: top row first and opaque, since a
// window shows no alpha (the cubes write theirs, often 0 for text).

#include <cstdint>
#include <vector>

void TopDownOpaque(const std::vector<std::uint8_t>& bottomUp, int width, int height,
                   std::vector<std::uint8_t>* picture);
