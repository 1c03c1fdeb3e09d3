/*
 * Writes interleaved 16-bit stereo samples as a WAV file: a RIFF header, a 16-byte PCM fmt chunk
 * and the data chunk. Put16 and Put32 write each field and sample little-endian byte by byte,
 * whatever the host's byte order.
 */
#include "wav_writer.h"

#include <cstdio>
#include <cstring>

namespace {
void Put32(std::FILE* f, std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void Put16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
}  // namespace

bool WriteWav(const std::string& path, const std::vector<std::int16_t>& pcm, int sampleRate) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // 36 is 'WAVE', the fmt chunk's 24 bytes and the data chunk's 8-byte header.
    Put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 2);  // stereo
    Put32(f, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 2 channels of 2 bytes, so 44100 Hz gives 176400.
    Put32(f, static_cast<std::uint32_t>(sampleRate) * 4);
    Put16(f, 4);
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, dataBytes);
    for (std::int16_t s : pcm) Put16(f, static_cast<std::uint16_t>(s));
    return std::fclose(f) == 0;
}
