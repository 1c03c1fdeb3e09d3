#pragma once
// Pixel statistics that tell the scenes' pictures apart.

#include <cstdint>
#include <vector>

struct PictureStats {
    int lit = 0;         // any channel above 8
    int reddish = 0;     // red clearly above green and blue
    int greenish = 0;    // green clearly above red and blue
    int bluish = 0;      // blue above red
    int grey = 0;        // bright, channels within 12 of each other
    int cyan = 0;        // no red, green and blue alike
    double meanRow = 0;  // of the lit pixels, rows counted from the top
    double meanColumn = 0;
};

inline PictureStats MeasurePicture(const std::vector<std::uint8_t>& rgba, int width, int height) {
    PictureStats stats;
    double rows = 0, columns = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            const int r = p[0], g = p[1], b = p[2];
            if (r <= 8 && g <= 8 && b <= 8) continue;
            ++stats.lit;
            rows += y;
            columns += x;
            if (r > g + 20 && r > b + 20) ++stats.reddish;
            if (g > r + 20 && g > b + 20) ++stats.greenish;
            if (b > r + 20) ++stats.bluish;
            const int high = r > g ? (r > b ? r : b) : (g > b ? g : b);
            const int low = r < g ? (r < b ? r : b) : (g < b ? g : b);
            if (high > 150 && high - low <= 12) ++stats.grey;
            if (r <= 8 && g > 8 && (g > b ? g - b : b - g) <= 2) ++stats.cyan;
        }
    }
    if (stats.lit > 0) {
        stats.meanRow = rows / stats.lit;
        stats.meanColumn = columns / stats.lit;
    }
    return stats;
}
