#pragma once
// Writes RGBA pixels (top row first) to a PNG file.

#include <cstdint>
#include <string>
#include <vector>

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);
