#pragma once
// The Windows icon file (.ico): a directory of images, each a 32-bit BMP with
// its AND mask or a PNG.
//
// The sizes up to 48 are BMPs: every Windows version reads them, Windows XP
// (which reads no PNG entry) and the shell's small views included. The
// 256-pixel image is a PNG, as Windows Vista and later expect for that size:
// a BMP of it would be 256 KiB in every program.

#include <cstdint>
#include <vector>

#include "icon_drawing.h"

// The icon file, its entries in the order given. Deterministic: the same
// images give the same bytes (the PNG carries no time or text chunk and a
// fixed compression). Empty when the PNG encoder fails.
std::vector<std::uint8_t> EncodeIcoFile(const std::vector<Rgba8Image>& images);
