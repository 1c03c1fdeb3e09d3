#pragma once
// Six frames, one per scene, shrunk and laid out three by two in one picture.

#include <cstdint>
#include <string>
#include <vector>

// The show times the sheet shows, one in each scene.
extern const double ContactSheetTimes[6];

bool WriteContactSheet(const std::string& path,
                       const std::vector<std::vector<std::uint8_t>>& frames, int width, int height);
