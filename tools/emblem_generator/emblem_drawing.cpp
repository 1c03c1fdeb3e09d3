#include "emblem_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Each pixel is sampled on a regular grid; a pixel is pure white only when
// every sample falls inside a tile.
constexpr int kSamplesPerAxis = 16;
constexpr int kSamplesPerPixel = kSamplesPerAxis * kSamplesPerAxis;

// The cube's outline is a hexagon with a vertex at the top; its centre is the
// centre of the allowed box.
constexpr double kCentreX = (kEmblemLeftColumn + kEmblemRightColumn + 1) * 0.5;
constexpr double kCentreY = (kEmblemTopRow + kEmblemBottomRow + 1) * 0.5;
constexpr double kRadius = (kEmblemBottomRow + 1 - kEmblemTopRow) * 0.5 - 0.25;
constexpr double kCos30 = 0.86602540378443865;
constexpr int kTilesPerEdge = 3;

struct Face {
    double ax, ay;  // first edge from the centre
    double bx, by;  // second edge from the centre
};

// Top, right and left faces of the cube, each spanned by two edges that
// leave the centre vertex.
constexpr std::array<Face, 3> kFaces{{
    {kCos30, -0.5, -kCos30, -0.5},
    {kCos30, -0.5, 0.0, 1.0},
    {-kCos30, -0.5, 0.0, 1.0},
}};

// Whether the point lies on a tile; gap is the width of the black seams in
// units of the face edge (tiles keep half a seam from every edge).
bool OnTile(double x, double y, double gap) {
    const double px = (x - kCentreX) / kRadius;
    const double py = (y - kCentreY) / kRadius;
    for (const Face& f : kFaces) {
        const double det = f.ax * f.by - f.ay * f.bx;
        const double u = (px * f.by - py * f.bx) / det;
        const double v = (f.ax * py - f.ay * px) / det;
        if (u < 0.0 || u >= 1.0 || v < 0.0 || v >= 1.0) continue;
        const double cellU = u * kTilesPerEdge - std::floor(u * kTilesPerEdge);
        const double cellV = v * kTilesPerEdge - std::floor(v * kTilesPerEdge);
        const double half = gap * kTilesPerEdge * 0.5;
        return cellU >= half && cellU <= 1.0 - half && cellV >= half && cellV <= 1.0 - half;
    }
    return false;
}

std::vector<int> Coverage(double gap) {
    std::vector<int> hits(kEmblemSize * kEmblemSize, 0);
    for (int row = kEmblemTopRow - 1; row <= kEmblemBottomRow + 1; ++row) {
        for (int col = kEmblemLeftColumn - 1; col <= kEmblemRightColumn + 1; ++col) {
            int count = 0;
            for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
                for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
                    const double x = col + (sx + 0.5) / kSamplesPerAxis;
                    const double y = row + (sy + 0.5) / kSamplesPerAxis;
                    if (OnTile(x, y, gap)) ++count;
                }
            }
            hits[row * kEmblemSize + col] = count;
        }
    }
    return hits;
}

int FullPixels(const std::vector<int>& hits) {
    return static_cast<int>(std::count(hits.begin(), hits.end(), kSamplesPerPixel));
}

}  // namespace

std::vector<std::uint8_t> DrawEmblemCoverage() {
    // Find the narrowest seams that leave no more than the wanted number of
    // fully covered pixels (the count falls as the seams widen).
    double narrow = 0.0;
    double wide = 0.2;
    for (int step = 0; step < 30; ++step) {
        const double middle = (narrow + wide) * 0.5;
        if (FullPixels(Coverage(middle)) > kEmblemWhitePixels) {
            narrow = middle;
        } else {
            wide = middle;
        }
    }
    std::vector<int> hits = Coverage(wide);
    // The last few pixels: promote the best-covered edge pixels to white, in
    // order of coverage then position, so the count is exact.
    int missing = kEmblemWhitePixels - FullPixels(hits);
    for (int level = kSamplesPerPixel - 1; level > 0 && missing > 0; --level) {
        for (int i = 0; i < kEmblemSize * kEmblemSize && missing > 0; ++i) {
            if (hits[i] == level) {
                hits[i] = kSamplesPerPixel;
                --missing;
            }
        }
    }
    std::vector<std::uint8_t> grey(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // Partly covered pixels never reach 255, so only full ones are pure white.
        grey[i] = hits[i] == kSamplesPerPixel
                      ? 255
                      : static_cast<std::uint8_t>(std::min(254, hits[i] * 255 / kSamplesPerPixel));
    }
    return grey;
}

std::vector<std::uint8_t> EncodeEmblemFile(const std::vector<std::uint8_t>& grey) {
    std::vector<std::uint8_t> file;
    auto put32 = [&file](std::uint32_t v) {
        for (int b = 0; b < 4; ++b) file.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    };
    put32(kEmblemSize * kEmblemSize);
    put32(kEmblemSize);
    put32(kEmblemSize);
    put32(0);
    for (std::uint8_t g : grey) {
        file.insert(file.end(), {g, g, g, 255});
    }
    return file;
}
