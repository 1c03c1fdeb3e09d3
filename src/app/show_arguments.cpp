#include "app/show_arguments.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char* SeekPrefix = "--t=";
constexpr const char* SizePrefix = "--size=";
}  // namespace

float SeekFromArguments(int argc, char** argv) {
    float seconds = 0.0f;
    const std::size_t prefixLength = std::strlen(SeekPrefix);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], SeekPrefix, prefixLength) != 0) continue;
        const char* text = argv[i] + prefixLength;
        char* end = nullptr;
        const float value = std::strtof(text, &end);
        if (end != text && *end == '\0' && std::isfinite(value) && value > 0.0f) {
            seconds = value;
        }
    }
    return seconds;
}

int ScreenHeightFromArguments(int argc, char** argv) {
    int height = 720;
    const std::size_t prefixLength = std::strlen(SizePrefix);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], SizePrefix, prefixLength) != 0) continue;
        height = std::strcmp(argv[i] + prefixLength, "1080") == 0 ? 1080 : 720;
    }
    return height;
}
