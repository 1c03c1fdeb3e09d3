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
// Up to this size the 3x3x3 tiles would blur into grey: the cube is drawn
// as one block instead (DrawSimpleCube).
constexpr int kSimpleDrawingUpTo = 24;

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

// Catmull-Rom weight of a sample at distance t from the point looked up.
double CubicWeight(double t) {
    t = std::abs(t);
    if (t < 1.0) return 1.5 * t * t * t - 2.5 * t * t + 1.0;
    if (t < 2.0) return -0.5 * t * t * t + 2.5 * t * t - 4.0 * t + 2.0;
    return 0.0;
}

// The emblem's light at (x, y), in its pixels' terms (pixel centres at
// halves), interpolated between the 4x4 pixels around it; beyond the emblem
// is black.
std::array<double, 3> SampleCubic(const Emblem& emblem, const std::array<double, 256>& linear,
                                  double x, double y) {
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    std::array<double, 3> sum{};
    for (int sy = iy - 1; sy <= iy + 2; ++sy) {
        const double wy = CubicWeight(fy - sy);
        if (sy < 0 || sy >= emblem.height || wy == 0.0) continue;
        for (int sx = ix - 1; sx <= ix + 2; ++sx) {
            const double w = wy * CubicWeight(fx - sx);
            if (sx < 0 || sx >= emblem.width || w == 0.0) continue;
            const std::uint8_t* p =
                &emblem.rgba[(static_cast<std::size_t>(sy) * emblem.width + sx) * 4];
            for (int c = 0; c < 3; ++c) sum[c] += w * linear[p[c]];
        }
    }
    return sum;
}

// Distance from p to the segment a..b.
double SegmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The cube at a size where its 3x3 tiles would blur into grey: one block,
// the same hexagon, its three faces lit from above (white, light and mid
// grey) and parted by black seams, inside a black rim. Lines a pixel wide
// whatever the size, supersampled.
Rgba8Image DrawSimpleCube(double left, double top, double right, double bottom, int size) {
    // The hexagon spans all but a pixel of the height. Its upright edges and
    // the seam between the side faces stand on whole pixels (an odd number
    // of them across, the seam the middle one), so that they stay sharp.
    const double height = size - 1.0;
    int columns = static_cast<int>(std::lround((right - left) / (bottom - top) * height));
    if (columns % 2 == 0) --columns;
    const double width = columns;
    const double x0 = (size - columns) / 2, x1 = x0 + width, cx = x0 + width * 0.5;
    const double y0 = 0.5, y1 = y0 + height;
    const double quarter = height * 0.25;
    const Point topCorner{cx, y0}, upperRight{x1, y0 + quarter}, lowerRight{x1, y1 - quarter},
        bottomCorner{cx, y1}, lowerLeft{x0, y1 - quarter}, upperLeft{x0, y0 + quarter},
        centre{cx, y0 + 2 * quarter};
    const std::vector<Point> hexagon = {topCorner,    upperRight, lowerRight,
                                        bottomCorner, lowerLeft,  upperLeft};
    const GrownOutline outline(hexagon, 0.0);
    constexpr double Line = 1.0;                          // rim and seams, in icon pixels
    constexpr double Top = 1.0, Left = 0.6, Right = 0.3;  // faces' linear light

    Rgba8Image icon;
    icon.size = size;
    icon.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            double light = 0.0;
            int inside = 0;
            for (int my = 0; my < kMaskSamples; ++my) {
                for (int mx = 0; mx < kMaskSamples; ++mx) {
                    const Point p{col + (mx + 0.5) / kMaskSamples, row + (my + 0.5) / kMaskSamples};
                    if (!outline.Contains(p.x, p.y)) continue;
                    ++inside;
                    double edge = 1e9;
                    for (const auto& e : outline.edges) {
                        edge = std::min(edge, -((p.x - e.from.x) * e.nx + (p.y - e.from.y) * e.ny));
                    }
                    const double seam = std::min({SegmentDistance(p, centre, upperLeft),
                                                  SegmentDistance(p, centre, upperRight),
                                                  SegmentDistance(p, centre, bottomCorner)});
                    if (edge < Line || seam < Line * 0.5) continue;  // black
                    // The top face lies above both of its lower edges.
                    const double slope = quarter / (width * 0.5);
                    if (p.y < centre.y - std::abs(p.x - cx) * slope) {
                        light += Top;
                    } else {
                        light += p.x < cx ? Left : Right;
                    }
                }
            }
            std::uint8_t* out = &icon.rgba[(static_cast<std::size_t>(row) * size + col) * 4];
            const std::uint8_t grey = inside > 0 ? ToSrgb(light / inside) : 0;
            out[0] = out[1] = out[2] = grey;
            out[3] = static_cast<std::uint8_t>(
                std::lround(255.0 * inside / (kMaskSamples * kMaskSamples)));
        }
    }
    return icon;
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
    if (size <= kSimpleDrawingUpTo) return DrawSimpleCube(left, top, right, bottom, size);
    const double extent = std::max(right - left, bottom - top);
    const double centreX = (left + right) * 0.5;
    const double centreY = (top + bottom) * 0.5;

    // Emblem pixels per icon pixel: the cube plus its rim spans all but the
    // margin, a pixel and a half at the sizes the taskbar and title bars
    // show, a sixteenth of the side at the large ones.
    const double margin = size >= 128 ? size / 16.0 : 1.5;
    const double scale = extent / (size - 2.0 * margin);
    const double originX = centreX - size * scale * 0.5;
    const double originY = centreY - size * scale * 0.5;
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
            std::uint8_t* out = &icon.rgba[(static_cast<std::size_t>(row) * size + col) * 4];
            out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0));
            if (alpha == 0.0) continue;

            std::array<double, 3> colour{};
            if (scale < 1.0) {
                // Enlarged: the emblem interpolated at the pixel's centre.
                colour = SampleCubic(emblem, linear, (x0 + x1) * 0.5, (y0 + y1) * 0.5);
            } else {
                // Shrunk: the emblem's light over the pixel's footprint; what
                // lies beyond the emblem counts as black. The sum is light on
                // black, that is premultiplied: straightened by the alpha.
                const int firstRow = std::max(0, static_cast<int>(std::floor(y0)));
                const int lastRow =
                    std::min(emblem.height - 1, static_cast<int>(std::ceil(y1)) - 1);
                const int firstCol = std::max(0, static_cast<int>(std::floor(x0)));
                const int lastCol = std::min(emblem.width - 1, static_cast<int>(std::ceil(x1)) - 1);
                for (int sy = firstRow; sy <= lastRow; ++sy) {
                    const double wy = Overlap(y0, y1, sy);
                    for (int sx = firstCol; sx <= lastCol; ++sx) {
                        const double w = wy * Overlap(x0, x1, sx);
                        const std::uint8_t* p =
                            &emblem.rgba[(static_cast<std::size_t>(sy) * emblem.width + sx) * 4];
                        for (int c = 0; c < 3; ++c) colour[c] += w * linear[p[c]];
                    }
                }
                for (double& c : colour) c /= scale * scale * alpha;
            }
            for (int c = 0; c < 3; ++c) out[c] = ToSrgb(colour[c]);
        }
    }
    return icon;
}
