/*
 * Exercises the math helpers on small hand-worked cases: Matrix4::SetTransform and Multiply, the
 * column-major MultiplyMatrices, SegmentDistanceSquared and QuadraticBezier. Apply reads Matrix4
 * as row-major, with the translation in m[3], m[7] and m[11]. MultiplyMatrices instead takes plain
 * column-major float arrays with the translation in elements 12 to 14. Most checks allow 1e-6, but
 * the precision test compares exactly, so it pins the float and double steps SetTransform takes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/math_helpers.h"

namespace {

// Row i of the matrix is m[4i..4i+3]. Points are taken with w = 1, and only x, y and z come back,
// so the fourth row is never used.
Vec3 Apply(const Matrix4& m, Vec3 p) {
    return Vec3{m.m[0] * p.x + m.m[1] * p.y + m.m[2] * p.z + m.m[3],
                m.m[4] * p.x + m.m[5] * p.y + m.m[6] * p.z + m.m[7],
                m.m[8] * p.x + m.m[9] * p.y + m.m[10] * p.z + m.m[11]};
}

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST(SetTransformTest, ZeroAnglesGiveTheIdentity) {
    Matrix4 m;
    // The stale value goes in first, so passing proves SetTransform writes every element, not only
    // the nonzero ones.
    m.m[5] = 7.0f;  // overwritten whole
    m.SetTransform(0, 0, 0, 0, 0, 0);
    // A default-constructed matrix must hold the same 1 on its diagonal.
    EXPECT_EQ(Matrix4().m[5], m.m[5]);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
}

TEST(SetTransformTest, RotationsAndTranslation) {
    struct Case {
        float tx, ty, tz, az, ay, ax;
        Vec3 in, out;
    } cases[] = {
        {1, 2, 3, 0, 0, 0, {0, 0, 0}, {1, 2, 3}},
        {0, 0, 0, 90, 0, 0, {1, 0, 0}, {0, -1, 0}},
        {0, 0, 0, 0, 90, 0, {1, 0, 0}, {0, 0, 1}},
        {0, 0, 0, 0, 0, 90, {0, 1, 0}, {0, 0, -1}},
        // z first, and the y turn then leaves the point on the y axis.
        {0, 0, 0, 90, 90, 0, {1, 0, 0}, {0, -1, 0}},
        // z, then x, then y: (1,0,0) -z-> (0,-1,0) -x-> (0,0,1) -y-> (-1,0,0)
        {0, 0, 0, 90, 90, 90, {1, 0, 0}, {-1, 0, 0}},
    };
    // A pure translation moves the origin to (1, 2, 3). az 90 turns +x to -y, ay 90 turns +x to
    // +z, and ax 90 turns +y to -z. In every case the bottom row must stay 0 0 0 1.
    for (const Case& c : cases) {
        Matrix4 m;
        m.SetTransform(c.tx, c.ty, c.tz, c.az, c.ay, c.ax);
        ExpectNear(Apply(m, c.in), c.out);
        EXPECT_EQ(m.m[12], 0.0f);
        EXPECT_EQ(m.m[15], 1.0f);
    }
}

TEST(SetTransformTest, AnglesAreConvertedInSinglePrecisionAndSinesInDouble) {
    Matrix4 m;
    m.SetTransform(0, 0, 0, 30.0f, 0, 0);
    // Degrees become radians in float with this constant, and only then are sin and cos taken in
    // double and rounded back. EXPECT_EQ demands exactly that path.
    const float radians = 30.0f * 0.017453292f;
    EXPECT_EQ(m.m[0], static_cast<float>(std::cos(static_cast<double>(radians))));
    EXPECT_EQ(m.m[1], static_cast<float>(std::sin(static_cast<double>(radians))));
}

TEST(Matrix4Test, MultiplyByIdentityAndBySelf) {
    Matrix4 m;
    m.SetTransform(1, 2, 3, 10, 20, 30);
    Matrix4 copy = m;
    m.Multiply(Matrix4());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], copy.m[i]);

    Matrix4 turn;
    turn.SetTransform(0, 0, 0, 45, 0, 0);
    // The matrix is passed as its own argument. 45 degrees twice must give 90, turning +x to -y,
    // so Multiply must not read entries it has already overwritten.
    turn.Multiply(turn);  // aliasing: squares the matrix
    ExpectNear(Apply(turn, Vec3{1, 0, 0}), Vec3{0, -1, 0});

    Matrix4 shift;
    shift.SetTransform(1, 0, 0, 0, 0, 0);
    // Translations add under the product, so 1 + 1 gives 2 in m[3].
    shift.Multiply(shift);
    EXPECT_EQ(shift.m[3], 2.0f);
}

TEST(MultiplyMatricesTest, ColumnMajorProduct) {
    // a: translation by (1, 2, 3); b: uniform scale 2 (column-major).
    const float a[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    const float b[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    float ab[16];
    // a * b applies b first. The scale leaves the origin in place, so the translation stays (1, 2,
    // 3).
    MultiplyMatrices(a, b, ab);  // scale first, then translate
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(ab[i], expected[i]) << i;
    float ba[16];
    // b * a translates first and then scales, which doubles the translation to (2, 4, 6).
    MultiplyMatrices(b, a, ba);
    EXPECT_EQ(ba[12], 2.0f);
    EXPECT_EQ(ba[14], 6.0f);
}

TEST(SegmentDistanceSquaredTest, NearestPointOfTheSegment) {
    const Vec3 a{0, 0, 0}, b{10, 0, 0};
    struct Case {
        Vec3 p;
        float expected;
    } cases[] = {
        {{-3, 4, 0}, 25.0f},  // before a: distance to a
        {{13, 0, 4}, 25.0f},  // beyond b: distance to b
        {{5, 3, 4}, 25.0f},   // beside the middle
        {{7, 0, 0}, 0.0f},    // on the segment
    };
    // Each case is a 3-4-5 triangle around the nearest point: a, b, or the foot at (5, 0, 0). So 9
    // + 16 = 25, kept squared, with no root taken.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SegmentDistanceSquared(c.p, a, b), c.expected);
}

TEST(SegmentDistanceSquaredTest, ZeroLengthSegmentIsNotANumber) {
    const Vec3 a{1, 1, 1};
    // With a == b the result is NaN, not the distance to a, so callers must not pass a segment of
    // zero length.
    EXPECT_TRUE(std::isnan(SegmentDistanceSquared(Vec3{4, 5, 1}, a, a)));
}

TEST(QuadraticBezierTest, EndsAndMiddle) {
    const Vec3 p0{0, 0, 0}, p1{4, 8, 0}, p2{8, 0, 4};
    Vec3 out;
    // The returned point can be checked directly at both ends: t = 0 gives p0 and t = 1 gives p2.
    ExpectNear(QuadraticBezier(out, p0, p1, p2, 0.0f), p0);
    ExpectNear(QuadraticBezier(out, p0, p1, p2, 1.0f), p2);
    QuadraticBezier(out, p0, p1, p2, 0.5f);
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25: x = 0 + 2 + 2 = 4, y = 0.5 * 8 = 4, z = 0.25
    // * 4 = 1.
    ExpectNear(out, Vec3{0.25f * 0 + 0.5f * 4 + 0.25f * 8, 4.0f, 1.0f});
}

}  // namespace
