#pragma once
// The three GLU calls the show makes, our own on every system, so that no
// program needs the system's GLU (libGLU, glu32; the browser has none).
// Each gives what Mesa's GLU 9.0 gives, to the bit: the same doubles handed
// to the same GL calls, the same bytes in every mipmap level.

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// gluPerspective's matrix, column-major, in double as GLU computes it (its
// value of pi, libm's sine and cosine, its order of operations); false where
// GLU leaves the current matrix alone (an empty depth range, a zero aspect
// or a zero angle).
bool PerspectiveMatrix(double fovy, double aspect, double zNear, double zFar,
                       std::array<double, 16>* out);

// gluPerspective: that matrix multiplied onto the current one (glMultMatrixd).
void GluPerspective(double fovy, double aspect, double zNear, double zFar);

// gluOrtho2D: glOrtho with the depth range -1..1.
void GluOrtho2D(double left, double right, double bottom, double top);

// The next mipmap level of an RGBA byte image (width x height, rowBytes
// from one row to the next) as GLU makes it: each texel the mean of the 2x2
// block above it, rounded to nearest; once one side is 1, the mean of a
// pair, rounded down. The result's rows are packed.
std::vector<std::uint8_t> HalveRgbaImage(const std::uint8_t* image, int width, int height,
                                         std::size_t rowBytes);

// GLU's error codes, by GLU's own numbers: no build needs GLU's header.
constexpr GLint GluInvalidEnum = 100900;   // GLU_INVALID_ENUM
constexpr GLint GluInvalidValue = 100901;  // GLU_INVALID_VALUE

// gluBuild2DMipmaps for RGBA bytes (GL_RGBA, GL_UNSIGNED_BYTE) whose sides
// are powers of two no larger than GL_MAX_TEXTURE_SIZE, as the font's atlas
// is: level 0 is the caller's image, read with the caller's unpack state;
// each level after it is HalveRgbaImage of the one before, down to 1x1.
// The unpack state is as it was afterwards. Returns 0, GluInvalidEnum for
// another format or type, or GluInvalidValue for other sides (where GLU
// would first scale the image; nothing here needs that), uploading nothing.
GLint GluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void* data);
