/*
 * Supplies the GLU perspective and orthographic projections and an RGBA mipmap builder on top of
 * plain GL calls. GluBuild2DMipmaps uploads level 0 from the caller's pointer under the caller's
 * unpack state. It then finds the first texel from that same state, halves each level from the one
 * before into packed rows, uploads them under GL's default unpack state, and puts the caller's
 * state back.
 */
#include "platform/gl/glu_subset.h"

#include <cmath>

namespace {

constexpr int RgbaBytes = 4;

// Element (row, column) of a column-major matrix.
constexpr int At(int row, int column) {
    return column * 4 + row;
}

// A power of two has one bit set, so clearing its lowest bit leaves 0: 8 & 7 is 0, 6 & 5 is 4;
// zero and negatives are refused.
bool PowerOfTwo(GLsizei n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// The unpack state GLU reads the caller's image with and puts back after
// uploading its own levels.
struct UnpackState {
    // The initializers are GL's initial unpack values; with 4-byte texels, alignment 4 adds no
    // padding, so a default state reads packed rows.
    GLint alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;

    static UnpackState Current() {
        UnpackState s;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &s.alignment);
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &s.rowLength);
        glGetIntegerv(GL_UNPACK_SKIP_ROWS, &s.skipRows);
        glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &s.skipPixels);
        return s;
    }
    void Apply() const {
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    }
};

}  // namespace

bool PerspectiveMatrix(double fovy, double aspect, double zNear, double zFar,
                       std::array<double, 16>* out) {
    constexpr double Pi = 3.14159265358979323846;
    const double radians = fovy / 2 * Pi / 180;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    // Each of these zeros would divide by zero below, so the check comes before out is written,
    // leaving it untouched on false.
    if (deltaZ == 0 || sine == 0 || aspect == 0) return false;
    const double cotangent = std::cos(radians) / sine;

    std::array<double, 16>& m = *out;
    m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m[At(0, 0)] = cotangent / aspect;
    m[At(1, 1)] = cotangent;
    m[At(2, 2)] = -(zFar + zNear) / deltaZ;
    m[At(3, 2)] = -1;
    m[At(2, 3)] = -2 * zNear * zFar / deltaZ;
    m[At(3, 3)] = 0;
    return true;
}

void GluPerspective(double fovy, double aspect, double zNear, double zFar) {
    std::array<double, 16> m;
    if (PerspectiveMatrix(fovy, aspect, zNear, zFar, &m)) glMultMatrixd(m.data());
}

void GluOrtho2D(double left, double right, double bottom, double top) {
    glOrtho(left, right, bottom, top, -1.0, 1.0);
}

std::vector<std::uint8_t> HalveRgbaImage(const std::uint8_t* image, int width, int height,
                                         std::size_t rowBytes) {
    // A side of 1 stays 1 while the other halves: 4x1 gives 2x1.
    const int newWidth = width > 1 ? width / 2 : 1;
    const int newHeight = height > 1 ? height / 2 : 1;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(newWidth) * newHeight * RgbaBytes);
    const auto at = [&](int x, int y, int k) {
        return static_cast<unsigned>(image[y * rowBytes + static_cast<std::size_t>(x) * 4 + k]);
    };
    std::uint8_t* next = out.data();
    for (int y = 0; y < newHeight; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            for (int k = 0; k < RgbaBytes; ++k) {
                unsigned value;
                if (width > 1 && height > 1) {
                    // Adding 2 before dividing by 4 rounds to nearest: 10, 11, 11, 11 sum to 43,
                    // and 45 / 4 gives 11.
                    value = (at(2 * x, 2 * y, k) + at(2 * x + 1, 2 * y, k) +
                             at(2 * x, 2 * y + 1, k) + at(2 * x + 1, 2 * y + 1, k) + 2) /
                            4;
                } else if (width > 1) {
                    // Two texels, truncated: 10 and 11 give 10.
                    value = (at(2 * x, 0, k) + at(2 * x + 1, 0, k)) / 2;
                } else {
                    value = (at(0, 2 * y, k) + at(0, 2 * y + 1, k)) / 2;
                }
                *next++ = static_cast<std::uint8_t>(value);
            }
        }
    }
    return out;
}

GLint GluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void* data) {
    if (format != GL_RGBA || type != GL_UNSIGNED_BYTE) return GluInvalidEnum;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (!PowerOfTwo(width) || !PowerOfTwo(height) || width > maxSize || height > maxSize) {
        return GluInvalidValue;
    }

    // Level 0 as the caller lays it out; GL reads it with the same state.
    const UnpackState caller = UnpackState::Current();
    glTexImage2D(target, 0, internalFormat, width, height, 0, format, type, data);
    // A 1x1 image has no smaller level, and the unpack state was never changed.
    if (width == 1 && height == 1) return 0;

    std::size_t rowBytes =
        static_cast<std::size_t>(caller.rowLength > 0 ? caller.rowLength : width) * RgbaBytes;
    // Rows are padded up to the alignment: width 1 with alignment 8 gives 4 bytes, raised to 8.
    if (caller.alignment > 0 && rowBytes % caller.alignment != 0) {
        rowBytes += caller.alignment - rowBytes % caller.alignment;
    }
    // GL skips skipRows whole rows and skipPixels texels before level 0's first texel, so the
    // halving starts at the same place.
    const auto* first = static_cast<const std::uint8_t*>(data) + caller.skipRows * rowBytes +
                        static_cast<std::size_t>(caller.skipPixels) * RgbaBytes;

    // The smaller levels are ours, rows packed.
    const UnpackState packed;
    packed.Apply();
    std::vector<std::uint8_t> level = HalveRgbaImage(first, width, height, rowBytes);
    // Each pass halves the sides, uploads that level and stops after 1x1: 4x1 uploads 2x1 at level
    // 1, then 1x1 at level 2.
    for (GLint index = 1;; ++index) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        glTexImage2D(target, index, internalFormat, width, height, 0, format, type, level.data());
        if (width == 1 && height == 1) break;
        level = HalveRgbaImage(level.data(), width, height,
                               static_cast<std::size_t>(width) * RgbaBytes);
    }
    // Restores the values read before level 0 for the caller's later uploads.
    caller.Apply();
    return 0;
}
