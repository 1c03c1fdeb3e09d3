#pragma once
// Small numeric helpers shared by the renderer and the scenes.
// All arithmetic is single precision; sines and cosines are taken of the
// float argument widened to double and rounded back, so that the pictures
// are the same on every machine.

#include <cmath>

struct Vec3 {
    float x, y, z;
};

inline float SinF(float radians) {
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}
inline float CosF(float radians) {
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}

// An angle in degrees taken back by one turn once it is strictly above 360
// (exactly 360 stays); the scenes advance their angles by small steps, so one
// subtraction is enough.
inline float WrapDegrees(float angle) {
    return angle > 360.0f ? angle - 360.0f : angle;
}

// Row-major transform: m[4 * row + column]; translation in m3, m7, m11.
struct Matrix4 {
    float m[16];

    Matrix4();  // identity

    // this = this x r; r may be this matrix itself.
    void Multiply(const Matrix4& r);

    // Rotates about z by az, then about x by ax, then about y by ay (degrees),
    // then translates by (tx, ty, tz).
    void SetTransform(float tx, float ty, float tz, float az, float ay, float ax);
};

// Column-major 4x4 product a x b as OpenGL stores matrices; out must not alias a or b.
void MultiplyMatrices(const float* a, const float* b, float* out);

// Squared distance from p to the segment a..b. A zero-length segment gives NaN.
float SegmentDistanceSquared(const Vec3& p, const Vec3& a, const Vec3& b);

// Point at t on the quadratic Bezier curve p0, p1 (control), p2; written to out.
Vec3& QuadraticBezier(Vec3& out, const Vec3& p0, const Vec3& p1, const Vec3& p2, float t);
