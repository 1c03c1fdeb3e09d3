#pragma once
// The program's icon, drawn from the opening emblem (assets/emblem.rgba).
//
// The emblem is white tiles on black with alpha 255 everywhere; its black
// means "no cube here", not a colour to keep: the show turns only the white
// pixels into cubes and the surround is the bare screen. So the icon keeps
// the cube opaque, its black seams and a black rim included (the rim is what
// sets the white tiles off against a light desktop or Explorer window), and
// makes everything outside the cube's outline transparent.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct Rgba8Image {
    int size = 0;                    // square: size x size pixels
    std::vector<std::uint8_t> rgba;  // straight (not premultiplied) RGBA, top row first
};

struct Emblem {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

// Reads the emblem file: pixel count, width, height, a zero word
// (little-endian 32-bit), then width x height RGBA pixels. Empty with a
// message in *error when the bytes are not such a file or nothing is lit.
std::optional<Emblem> DecodeEmblem(std::span<const std::uint8_t> file, std::string* error);

// The icon image of the given size. From 32 pixels up it is the emblem's
// cube, framed with a margin (a pixel and a half up to 48, a sixteenth of the
// side at 256) and resampled in linear light: shrunk with an area filter,
// enlarged (at 256) by cubic interpolation. At 16 and 24 pixels, where its
// 3x3x3 tiles would blur into grey, it is one block of the same outline, its
// three faces shaded and parted by seams a pixel wide.
Rgba8Image DrawIcon(const Emblem& emblem, int size);
