/*
 * Reads the command-line arguments: --t= for the show time to seek to, --size= for a height,
 * WIDTHxHEIGHT or "desktop", and --loop. It also finds the largest 16:9 screen that fits an area.
 * Each reader scans every argument, so a later argument of the same kind replaces an earlier one.
 */
#include "app/show_arguments.h"

#include <cstdlib>
#include <cstring>

#include "app/screen_size.h"
#include "demo/timeline.h"

namespace {
constexpr const char* SeekPrefix = "--t=";
constexpr const char* SizePrefix = "--size=";

// Digits only, at most five of them (no sign, no blanks, no overflow).
bool ReadCount(const std::string& text, int* value) {
    // At most five digits keeps the result at 99999 or below, so result * 10 cannot overflow;
    // empty text fails.
    if (text.empty() || text.size() > 5) return false;
    int result = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + (c - '0');
    }
    *value = result;
    return true;
}

std::string HeightRange() {
    return std::to_string(MinScreenHeight) + " to " + std::to_string(MaxScreenHeight) + " rows";
}

// Digits, at least one; returns where they end.
const char* SkipDigits(const char* text) {
    const char* end = text;
    while (*end >= '0' && *end <= '9') ++end;
    // Null when no digit stands at text, so "5." and ".5" fail in ReadShowTime.
    return end == text ? nullptr : end;
}
}  // namespace

bool ReadShowTime(const char* text, float* seconds) {
    // An optional sign is skipped for the shape check, but strtof reads the sign too: "-0" passes
    // as 0, and "-1" fails the range check. "12.5" passes, while "12." and "1e3" fail.
    const char* digits = text + (*text == '+' || *text == '-' ? 1 : 0);
    const char* end = SkipDigits(digits);
    if (end && *end == '.') end = SkipDigits(end + 1);
    if (!end || *end != '\0') return false;
    const float value = std::strtof(text, nullptr);
    // The negated test also rejects NaN; the accepted range is 0 up to, but not including,
    // ShowLengthSeconds.
    if (!(value >= 0.0f && value < ShowLengthSeconds)) return false;
    *seconds = value;
    return true;
}

float SeekFromArguments(int argc, char** argv) {
    float seconds = 0.0f;
    const std::size_t prefixLength = std::strlen(SeekPrefix);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], SeekPrefix, prefixLength) != 0) continue;
        // A malformed or out-of-range value leaves seconds unchanged, so the last valid --t wins,
        // and with none the result is 0.
        ReadShowTime(argv[i] + prefixLength, &seconds);
    }
    return seconds;
}

bool ParseScreenSize(const std::string& text, int* width, int* height, std::string* error) {
    const std::size_t cross = text.find('x');
    int w = 0;
    int h = 0;
    // Without an 'x' the text is a height alone. For example, "1440" gives h 1440 and then w 2560;
    // "x1440" fails on its empty width.
    const bool read = cross == std::string::npos ? ReadCount(text, &h)
                                                 : ReadCount(text.substr(0, cross), &w) &&
                                                       ReadCount(text.substr(cross + 1), &h);
    if (!read) {
        *error = "'" + text + "' is not a size: give a height of " + HeightRange() +
                 " (1440) or WIDTHxHEIGHT at 16:9 (2560x1440)";
        return false;
    }
    if (cross == std::string::npos) w = ScreenWidthFor(h);
    // The range is checked before the 16:9 test, so a height out of range gets its own message.
    if (h < MinScreenHeight || h > MaxScreenHeight) {
        *error = text + " has " + std::to_string(h) + " rows: the show draws " + HeightRange();
        return false;
    }
    // For example, 1366x768 gives an excess of 12294 - 12288 = 6, which is inside ±8, so it is
    // accepted.
    if (!IsShowScreenSize(w, h)) {
        *error = text + " is not 16:9: " + std::to_string(h) + " rows are " +
                 std::to_string(ScreenWidthFor(h)) + " pixels wide";
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

bool SizeFromArguments(int argc, char** argv, SizeRequest* request, std::string* error) {
    SizeRequest result;
    const std::size_t prefixLength = std::strlen(SizePrefix);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], SizePrefix, prefixLength) != 0) continue;
        const std::string value = argv[i] + prefixLength;
        // "desktop" sets a Desktop request with a zero size.
        if (value == "desktop") {
            result = SizeRequest{SizeRequest::Desktop, 0, 0};
            continue;
        }
        std::string why;
        // The first invalid size ends the scan with the error and leaves *request unchanged.
        if (!ParseScreenSize(value, &result.width, &result.height, &why)) {
            *error = std::string(argv[i]) + ": " + why;
            return false;
        }
        result.kind = SizeRequest::Fixed;
    }
    *request = result;
    return true;
}

bool LargestScreenInside(int areaWidth, int areaHeight, int* width, int* height) {
    // For example, an area of 1920x1200 starts at h 1200; 2133 pixels are too wide, so h becomes
    // 1080, which is 1920 wide. The loop below trims any case where rounding still leaves the
    // width too wide. The result is false when fewer than 360 rows, or less than 640 pixels of
    // width, are available.
    int h = areaHeight < MaxScreenHeight ? areaHeight : MaxScreenHeight;
    // The width limits it on a screen taller than 16:9 (16:10, 4:3).
    if (ScreenWidthFor(h) > areaWidth) h = areaWidth * 9 / 16;
    while (h >= MinScreenHeight && ScreenWidthFor(h) > areaWidth) --h;
    if (h < MinScreenHeight) return false;
    *width = ScreenWidthFor(h);
    *height = h;
    return true;
}

bool LoopFromArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Only an argument exactly equal to "--loop" counts.
        if (std::strcmp(argv[i], "--loop") == 0) return true;
    }
    return false;
}
