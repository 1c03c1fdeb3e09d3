#pragma once
// Sine and cosine of float lanes, bit for bit what SinF and CosF give
// (float(sin(double(x)))), a vector at a time.
//
// Each lane is widened to double, reduced by a multiple k of pi/2 with a
// three-part pi/2 (k * each part is exact for |k| < 2^20, and x - k * head is
// exact by Sterbenz's lemma), and evaluated with the classic minimax
// polynomials of sin and cos on [-pi/4, pi/4]. That double is within a few
// units in its last place of the true value, and so is the C library's. Both
// round to the same float unless the true value lies near the middle between
// two floats: a lane whose double sits within Guard units (in the 29 bits
// that float rounding drops) of such a midpoint is recomputed with the scalar
// SinF or CosF, as are lanes outside the range the reduction is written for.
// With Guard = 2^12 that is about one lane in 65,000.
//
// Include only from code compiled for the instruction set of S (see
// render/simd_sse2.h).

#include "render/math_helpers.h"

namespace vector_sine {

constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
// Adding 1.5 * 2^52 rounds to the nearest integer and leaves it in the low mantissa bits.
constexpr double RoundingShift = 0x1.8p52;
constexpr double PiOver2Head = 0x1.921fb544p+0;        // the first 33 bits of pi/2
constexpr double PiOver2Middle = 0x1.0b4611a6p-34;     // the next 33
constexpr double PiOver2Tail = 0x1.3198a2e037073p-69;  // the rest, rounded

constexpr double S1 = -1.66666666666666324348e-01;
constexpr double S2 = 8.33333333332248946124e-03;
constexpr double S3 = -1.98412698298579493134e-04;
constexpr double S4 = 2.75573137070700676789e-06;
constexpr double S5 = -2.50507602534068634195e-08;
constexpr double S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02;
constexpr double C2 = -1.38888888888741095749e-03;
constexpr double C3 = 2.48015872894767294178e-05;
constexpr double C4 = -2.75573143513906633035e-07;
constexpr double C5 = 2.08757232129817482790e-09;
constexpr double C6 = -1.13596475577881948265e-11;

// Lanes with |x| at or beyond this go to the scalar code (and so do NaN and infinities).
constexpr float Domain = 65536.0f;
// Sines of |x| below this go to the scalar code: they stay clear of float
// subnormals and keep the sign of a zero.
constexpr float Tiny = 0x1p-20f;
constexpr int Guard = 1 << 12;

// Recomputes the lanes in `lanes` (bit l for lane l) of values[] from
// arguments[] with the scalar SinF or CosF.
void RedoLanes(const float* arguments, float* values, unsigned lanes, bool cosine);

// The double sin (or cos) of x, and in *nearMidpoint the lanes that may round either way.
template <class S>
[[gnu::always_inline]] inline typename S::D SinOrCosOfDoubles(typename S::D x, bool cosine,
                                                              unsigned* nearMidpoint) {
    using D = typename S::D;
    const D shift = S::DSet1(RoundingShift);
    const D shifted = S::DAdd(S::DMul(x, S::DSet1(TwoOverPi)), shift);
    const D k = S::DSub(shifted, shift);
    D r = S::DSub(x, S::DMul(k, S::DSet1(PiOver2Head)));
    r = S::DSub(r, S::DMul(k, S::DSet1(PiOver2Middle)));
    r = S::DSub(r, S::DMul(k, S::DSet1(PiOver2Tail)));
    const D z = S::DMul(r, r);

    // sin r = r + r^3 (S1 + z (S2 + ... + z S6))
    D p = S::DMulAdd(z, S::DSet1(S6), S::DSet1(S5));
    p = S::DMulAdd(z, p, S::DSet1(S4));
    p = S::DMulAdd(z, p, S::DSet1(S3));
    p = S::DMulAdd(z, p, S::DSet1(S2));
    p = S::DMulAdd(z, p, S::DSet1(S1));
    const D sine = S::DAdd(r, S::DMul(S::DMul(z, r), p));

    // cos r = 1 - z/2 + z^2 (C1 + ... + z^5 C6), the 1 - z/2 kept in two parts.
    D c = S::DMulAdd(z, S::DSet1(C6), S::DSet1(C5));
    c = S::DMulAdd(z, c, S::DSet1(C4));
    c = S::DMulAdd(z, c, S::DSet1(C3));
    c = S::DMulAdd(z, c, S::DSet1(C2));
    c = S::DMulAdd(z, c, S::DSet1(C1));
    const D one = S::DSet1(1.0);
    const D halfZ = S::DMul(z, S::DSet1(0.5));
    const D w = S::DSub(one, halfZ);
    const D cosine_r =
        S::DAdd(w, S::DAdd(S::DSub(S::DSub(one, w), halfZ), S::DMul(S::DMul(z, z), c)));

    // sin(k pi/2 + r) by the quadrant k mod 4; cos x = sin(x + pi/2) is one quadrant on.
    const D quadrant = cosine ? S::DAdd(shifted, one) : shifted;
    const D value = S::DQuadrant(quadrant, cosine_r, sine);
    *nearMidpoint = S::DNearFloatMidpoint(value, Guard);
    return value;
}

template <class S>
[[gnu::always_inline]] inline typename S::F SinOrCosOfFloats(typename S::F x, bool cosine) {
    using D = typename S::D;
    using F = typename S::F;
    D low, high;
    S::Widen(x, low, high);
    unsigned nearLow, nearHigh;
    const D valueLow = SinOrCosOfDoubles<S>(low, cosine, &nearLow);
    const D valueHigh = SinOrCosOfDoubles<S>(high, cosine, &nearHigh);
    F value = S::Narrow(valueLow, valueHigh);

    const F magnitude = S::Abs(x);
    auto inRange = S::Less(magnitude, S::Set1(Domain));
    if (!cosine) inRange = S::AndNot(inRange, S::Less(magnitude, S::Set1(Tiny)));
    constexpr unsigned allLanes = (1u << S::Lanes) - 1u;
    const unsigned redo = (nearLow | (nearHigh << (S::Lanes / 2)) | ~S::Bits(inRange)) & allLanes;
    if (redo != 0) [[unlikely]] {
        alignas(64) float arguments[S::Lanes];
        alignas(64) float values[S::Lanes];
        S::Store(arguments, x);
        S::Store(values, value);
        RedoLanes(arguments, values, redo, cosine);
        value = S::Load(values);
    }
    return value;
}

template <class S>
[[gnu::always_inline]] inline typename S::F SinOfFloats(typename S::F x) {
    return SinOrCosOfFloats<S>(x, false);
}

template <class S>
[[gnu::always_inline]] inline typename S::F CosOfFloats(typename S::F x) {
    return SinOrCosOfFloats<S>(x, true);
}

// values[i] = SinF(arguments[i]) (or CosF) for i < count.
template <class S>
inline void SinOrCosOfArray(const float* arguments, float* values, int count, bool cosine) {
    int i = 0;
    for (; i + S::Lanes <= count; i += S::Lanes) {
        S::Store(values + i, SinOrCosOfFloats<S>(S::Load(arguments + i), cosine));
    }
    for (; i < count; ++i) values[i] = cosine ? CosF(arguments[i]) : SinF(arguments[i]);
}

}  // namespace vector_sine
