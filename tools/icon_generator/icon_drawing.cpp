#include "icon_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The emblem's tiles keep half a seam of black from the cube's edge; this is
// that rim, in emblem pixels, measured on the drawing (seams are about four
// pixels wide).
constexpr double kRimPixels = 2.0;
// Samples per axis for the outline's coverage of one output pixel.
constexpr int kMaskSamples = 16;

struct Point {
    double x, y;
};

std::uint32_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// sRGB transfer; the filter averages light, not encoded values, so thin dark
// seams thin out at small sizes as they would when seen from afar.
double ToLinear(std::uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
std::uint8_t ToSrgb(double linear) {
    const double c = std::clamp(linear, 0.0, 1.0);
    const double e = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(e * 255.0));
}

double Cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex outline of every pixel that is not black, through the corners
// of those pixels, with positive signed area in the image's own (x, y)
// terms and no repeated or collinear points. Andrew's monotone chain.
std::vector<Point> LitOutline(const Emblem& emblem) {
    std::vector<Point> corners;
    for (int row = 0; row < emblem.height; ++row) {
        int first = -1;
        int last = -1;
        for (int col = 0; col < emblem.width; ++col) {
            const std::uint8_t* p =
                &emblem.rgba[(static_cast<std::size_t>(row) * emblem.width + col) * 4];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            if (first < 0) first = col;
            last = col;
        }
        if (first < 0) continue;
        corners.push_back({static_cast<double>(first), static_cast<double>(row)});
        corners.push_back({static_cast<double>(first), row + 1.0});
        corners.push_back({last + 1.0, static_cast<double>(row)});
        corners.push_back({last + 1.0, row + 1.0});
    }
    std::sort(corners.begin(), corners.end(),
              [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    corners.erase(std::unique(corners.begin(), corners.end(),
                              [](Point a, Point b) { return a.x == b.x && a.y == b.y; }),
                  corners.end());
    if (corners.size() < 3) return corners;
    std::vector<Point> hull(2 * corners.size());
    std::size_t k = 0;
    for (const Point& p : corners) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (std::size_t i = corners.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
        hull[k++] = corners[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The outline grown by a margin: a point is inside when it lies within the
// margin of every edge's line (the convex polygon's mitred offset).
struct GrownOutline {
    struct Edge {
        Point from;
        double nx, ny;  // outward unit normal
    };
    std::vector<Edge> edges;
    double margin = 0.0;

    GrownOutline(const std::vector<Point>& hull, double grow) : margin(grow) {
        for (std::size_t i = 0; i < hull.size(); ++i) {
            const Point a = hull[i];
            const Point b = hull[(i + 1) % hull.size()];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            // With positive signed area the outward side of a -> b is (dy, -dx).
            edges.push_back({a, (b.y - a.y) / length, -(b.x - a.x) / length});
        }
    }
    bool Contains(double x, double y) const {
        for (const Edge& e : edges) {
            if ((x - e.from.x) * e.nx + (y - e.from.y) * e.ny > margin) return false;
        }
        return !edges.empty();
    }
};

// How much of [begin, end) overlaps source pixel i: the area filter's weight
// along one axis.
double Overlap(double begin, double end, int i) {
    return std::max(0.0, std::min(end, i + 1.0) - std::max(begin, static_cast<double>(i)));
}

}  // namespace

std::optional<Emblem> DecodeEmblem(std::span<const std::uint8_t> file, std::string* error) {
    constexpr std::size_t kHeaderBytes = 16;
    if (file.size() < kHeaderBytes) {
        *error = "shorter than the emblem's header";
        return std::nullopt;
    }
    const std::uint32_t count = Word(file, 0);
    const std::uint32_t width = Word(file, 4);
    const std::uint32_t height = Word(file, 8);
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        std::uint64_t{width} * height != count || Word(file, 12) != 0) {
        *error = "the header does not describe an emblem";
        return std::nullopt;
    }
    if (file.size() != kHeaderBytes + std::size_t{count} * 4) {
        *error = "the pixel data does not match the header's size";
        return std::nullopt;
    }
    Emblem emblem;
    emblem.width = static_cast<int>(width);
    emblem.height = static_cast<int>(height);
    emblem.rgba.assign(file.begin() + kHeaderBytes, file.end());
    bool lit = false;
    for (std::size_t i = 0; i < emblem.rgba.size() && !lit; i += 4) {
        lit = emblem.rgba[i] != 0 || emblem.rgba[i + 1] != 0 || emblem.rgba[i + 2] != 0;
    }
    if (!lit) {
        *error = "every pixel is black: there is no cube to draw";
        return std::nullopt;
    }
    return emblem;
}

Rgba8Image DrawIcon(const Emblem& emblem, int size) {
    const std::vector<Point> hull = LitOutline(emblem);
    double left = emblem.width, top = emblem.height, right = 0.0, bottom = 0.0;
    for (const Point& p : hull) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const double extent = std::max(right - left, bottom - top);
    const double centreX = (left + right) * 0.5;
    const double centreY = (top + bottom) * 0.5;

    // Emblem pixels per icon pixel: the cube plus a pixel of rim on each side
    // spans all but one icon pixel, so the cube fills the small sizes that
    // the taskbar and title bars show. Never below one: enlarging would only
    // blur the emblem.
    double scale = size > 3 ? extent / (size - 3) : extent;
    double originX = centreX - size * scale * 0.5;
    double originY = centreY - size * scale * 0.5;
    if (scale <= 1.0) {
        scale = 1.0;
        originX = std::round(centreX - size * 0.5);
        originY = std::round(centreY - size * 0.5);
    }
    const GrownOutline outline(hull, std::max(kRimPixels, scale));

    Rgba8Image icon;
    icon.size = size;
    icon.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    std::array<double, 256> linear{};
    for (int v = 0; v < 256; ++v) linear[v] = ToLinear(static_cast<std::uint8_t>(v));

    for (int row = 0; row < size; ++row) {
        const double y0 = originY + row * scale;
        const double y1 = y0 + scale;
        for (int col = 0; col < size; ++col) {
            const double x0 = originX + col * scale;
            const double x1 = x0 + scale;

            // The emblem's light over the icon pixel's footprint; what lies
            // beyond the emblem counts as black.
            std::array<double, 3> sum{};
            const int firstRow = std::max(0, static_cast<int>(std::floor(y0)));
            const int lastRow = std::min(emblem.height - 1, static_cast<int>(std::ceil(y1)) - 1);
            const int firstCol = std::max(0, static_cast<int>(std::floor(x0)));
            const int lastCol = std::min(emblem.width - 1, static_cast<int>(std::ceil(x1)) - 1);
            for (int sy = firstRow; sy <= lastRow; ++sy) {
                const double wy = Overlap(y0, y1, sy);
                for (int sx = firstCol; sx <= lastCol; ++sx) {
                    const double w = wy * Overlap(x0, x1, sx);
                    const std::uint8_t* p =
                        &emblem.rgba[(static_cast<std::size_t>(sy) * emblem.width + sx) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += w * linear[p[c]];
                }
            }

            // The grown outline's share of the footprint is the alpha.
            int inside = 0;
            for (int my = 0; my < kMaskSamples; ++my) {
                for (int mx = 0; mx < kMaskSamples; ++mx) {
                    if (outline.Contains(x0 + (mx + 0.5) * scale / kMaskSamples,
                                         y0 + (my + 0.5) * scale / kMaskSamples)) {
                        ++inside;
                    }
                }
            }
            const double alpha = static_cast<double>(inside) / (kMaskSamples * kMaskSamples);

            // The sum is light on black, that is premultiplied: straighten it.
            std::uint8_t* out = &icon.rgba[(static_cast<std::size_t>(row) * size + col) * 4];
            const double area = scale * scale;
            for (int c = 0; c < 3; ++c) {
                out[c] = alpha > 0.0 ? ToSrgb(sum[c] / area / alpha) : 0;
            }
            out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0));
        }
    }
    return icon;
}
