/*
 * Single-precision helpers: a row-major 4x4 matrix whose SetTransform chains three axis rotations
 * through Multiply and then adds a translation, a column-major product for OpenGL-ordered arrays,
 * a clamped point-to-segment distance and a quadratic Bezier point.
 */
#include "render/math_helpers.h"

#include <cstring>

namespace {
constexpr float DegreesToRadians = 0.017453292f;
}

Matrix4::Matrix4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

void Matrix4::Multiply(const Matrix4& r) {
    // The product goes into t and is copied back last, so r may be this matrix; writing m in place
    // would mix old and new rows.
    float t[16];
    for (int a = 0; a < 4; ++a) {
        for (int c = 0; c < 4; ++c) {
            float sum = m[4 * a + 0] * r.m[0 + c];
            sum += m[4 * a + 1] * r.m[4 + c];
            sum += m[4 * a + 2] * r.m[8 + c];
            sum += m[4 * a + 3] * r.m[12 + c];
            t[4 * a + c] = sum;
        }
    }
    std::memcpy(m, t, sizeof t);
}

void Matrix4::SetTransform(float tx, float ty, float tz, float az, float ay, float ax) {
    const float rz = az * DegreesToRadians;
    const float ry = ay * DegreesToRadians;
    const float rx = ax * DegreesToRadians;
    const float cz = CosF(rz), sz = SinF(rz);
    const float cy = CosF(ry), sy = SinF(ry);
    const float cx = CosF(rx), sx = SinF(rx);

    const float aboutY[16] = {cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    std::memcpy(m, aboutY, sizeof m);

    Matrix4 aboutX;
    const float x[16] = {1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
    std::memcpy(aboutX.m, x, sizeof x);
    // m becomes aboutY x aboutX x aboutZ; applied to a column vector the rightmost matrix acts
    // first, giving the z, x, y order.
    Multiply(aboutX);

    Matrix4 aboutZ;
    const float z[16] = {cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(aboutZ.m, z, sizeof z);
    Multiply(aboutZ);

    // Each rotation has zeros in m3, m7 and m11, so adding here just sets the translation column.
    m[3] += tx;
    m[7] += ty;
    m[11] += tz;
}

void MultiplyMatrices(const float* a, const float* b, float* out) {
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            float sum = a[0 + i] * b[4 * j + 0];
            sum += a[4 + i] * b[4 * j + 1];
            sum += a[8 + i] * b[4 * j + 2];
            sum += a[12 + i] * b[4 * j + 3];
            out[4 * j + i] = sum;
        }
    }
}

float SegmentDistanceSquared(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 d{b.x - a.x, b.y - a.y, b.z - a.z};
    const Vec3 ap{p.x - a.x, p.y - a.y, p.z - a.z};
    const float dot = ap.x * d.x + ap.y * d.y + ap.z * d.z;
    const float lengthSquared = d.x * d.x + d.y * d.y + d.z * d.z;
    // t is p's projection as a fraction of a..b, clamped by taking a or b; e.g. a = (0,0,0), b =
    // (2,0,0), p = (1,1,0) gives t = 0.5 and a result of 1.
    const float t = dot * (1.0f / lengthSquared);
    Vec3 q;
    if (t < 0.0f) {
        q = Vec3{a.x - p.x, a.y - p.y, a.z - p.z};
    } else if (t > 1.0f) {
        q = Vec3{b.x - p.x, b.y - p.y, b.z - p.z};
    } else {
        q = Vec3{a.x + t * d.x - p.x, a.y + t * d.y - p.y, a.z + t * d.z - p.z};
    }
    return q.x * q.x + q.y * q.y + q.z * q.z;
}

Vec3& QuadraticBezier(Vec3& out, const Vec3& p0, const Vec3& p1, const Vec3& p2, float t) {
    // Two lerps at t, then a lerp between them; out is written only afterwards, so it may alias an
    // input. At t = 0.5 this is 0.25 p0 + 0.5 p1 + 0.25 p2.
    const Vec3 q0{p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t, p0.z + (p1.z - p0.z) * t};
    const Vec3 q1{p1.x + (p2.x - p1.x) * t, p1.y + (p2.y - p1.y) * t, p1.z + (p2.z - p1.z) * t};
    out = Vec3{q0.x + (q1.x - q0.x) * t, q0.y + (q1.y - q0.y) * t, q0.z + (q1.z - q0.z) * t};
    return out;
}
