#pragma once
// The whole soundtrack module, sized to its exact file length.

#include <cstddef>
#include <cstdint>
#include <vector>

// The module file's length; the show's loader passes it as it stands.
constexpr std::size_t kSoundtrackBytes = 206497;

// The module's bytes, kSoundtrackBytes long.
std::vector<std::uint8_t> BuildSoundtrack();
