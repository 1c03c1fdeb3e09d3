#pragma once
// The opening emblem: an isometric cube whose three visible faces are each
// tiled with 3 x 3 rhombic tiles, white on black, anti-aliased at the edges.
// The opening scene turns every pure-white pixel into a column of cubes, so
// the drawing is tuned to give exactly kEmblemWhitePixels such pixels, all
// inside the box the scene expects.

#include <cstdint>
#include <vector>

constexpr int kEmblemSize = 256;
constexpr int kEmblemWhitePixels = 9289;
constexpr int kEmblemTopRow = 49;
constexpr int kEmblemBottomRow = 205;
constexpr int kEmblemLeftColumn = 51;
constexpr int kEmblemRightColumn = 207;

// Grey level per pixel (0 black .. 255 pure white), top row first.
std::vector<std::uint8_t> DrawEmblemCoverage();

// The image file: pixel count, width, height and a zero word (little-endian
// 32-bit), then RGBA pixels with alpha 255, top row first.
std::vector<std::uint8_t> EncodeEmblemFile(const std::vector<std::uint8_t>& grey);
