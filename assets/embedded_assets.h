#pragma once
// The assets compiled into the program; nothing is read from disk at run time.

#include <cstdint>
#include <span>

// The soundtrack, an XM module.
std::span<const std::uint8_t> EmbeddedSoundtrack();
// The emblem: pixel count, width, height, four zero bytes (little-endian
// 32-bit words), then width x height RGBA pixels, top row first.
std::span<const std::uint8_t> EmbeddedEmblem();
// The text face, a TrueType font.
std::span<const std::uint8_t> EmbeddedFont();
