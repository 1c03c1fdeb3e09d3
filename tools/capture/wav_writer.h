#pragma once
// Writes 16-bit stereo PCM as a WAV file.

#include <cstdint>
#include <string>
#include <vector>

bool WriteWav(const std::string& path, const std::vector<std::int16_t>& interleavedStereo,
              int sampleRate);
