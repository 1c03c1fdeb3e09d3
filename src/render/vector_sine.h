#pragma once
// Sine and cosine of float lanes, bit for bit what SinF and CosF give
// (float(sin(double(x)))), a vector at a time.
//
// Each lane is widened to double and reduced by a multiple k of pi with a
// three-part pi (k, or k + 1/2 below, times each part is exact for
// |k| < 2^19, and the Domain keeps |k| under 2^15; x - k * head is exact by
// Sterbenz's lemma) to r in [-pi/2, pi/2]: sin x = (-1)^k sin r.
// The cosine is reduced by an odd multiple of pi/2 instead, x = (k + 1/2) pi
// + r, and cos x = (-1)^(k+1) sin r; so one odd polynomial of sin over
// [-pi/2, pi/2] (a Chebyshev fit, a^15 the last term) serves every lane, with
// no quadrant to pick between two. That double is within a few units in its
// last place of the true value, and so is the C library's. Both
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

constexpr double OneOverPi = 0x1.45f306dc9c883p-2;
// Adding 1.5 * 2^52 rounds to the nearest integer and leaves it in the low mantissa bits.
constexpr double RoundingShift = 0x1.8p52;
constexpr double PiHead = 0x1.921fb544p+1;        // the first 33 bits of pi
constexpr double PiMiddle = 0x1.0b4611a6p-33;     // the next 33
constexpr double PiTail = 0x1.3198a2e037073p-68;  // the rest, rounded

// sin a = a + a^3 (P1 + P2 a^2 + ... + P7 a^12) for |a| <= pi/2 + 1e-6, a
// Chebyshev fit within 7 units in the last place before rounding: far
// inside the guard band below, which is all the rounding check needs.
constexpr double P1 = -0.1666666666666664803482947;
constexpr double P2 = 0.00833333333332593262019137;
constexpr double P3 = -0.0001984126983646899451211909;
constexpr double P4 = 0.000002755731805567986990507646;
constexpr double P5 = -2.505197292103203393242728e-8;
constexpr double P6 = 1.605097222379006662244675e-10;
constexpr double P7 = -7.408054589746705150817653e-13;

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
    // Any integer near x / pi (or x / pi - 1/2) will do, so the product may be
    // fused into the shift.
    const D shifted = cosine ? S::DAdd(S::DMulAdd(x, S::DSet1(OneOverPi), S::DSet1(-0.5)), shift)
                             : S::DMulAdd(x, S::DSet1(OneOverPi), shift);
    // k, or k + 1/2 for the cosine: exact, and so is its product with the head.
    const D k = cosine ? S::DAdd(S::DSub(shifted, shift), S::DSet1(0.5)) : S::DSub(shifted, shift);
    // (Fused where the processor has it: the first step is exact either way.)
    D a = S::DNegMulAdd(k, S::DSet1(PiHead), x);
    a = S::DNegMulAdd(k, S::DSet1(PiMiddle), a);
    a = S::DNegMulAdd(k, S::DSet1(PiTail), a);

    const D t = S::DMul(a, a);
    D p = S::DMulAdd(t, S::DSet1(P7), S::DSet1(P6));
    p = S::DMulAdd(t, p, S::DSet1(P5));
    p = S::DMulAdd(t, p, S::DSet1(P4));
    p = S::DMulAdd(t, p, S::DSet1(P3));
    p = S::DMulAdd(t, p, S::DSet1(P2));
    p = S::DMulAdd(t, p, S::DSet1(P1));
    // The sign: (-1)^k for the sine, (-1)^(k+1) for the cosine; k's lowest
    // bit is the lowest bit of `shifted`.
    const D sinA = S::DMulAdd(S::DMul(a, t), p, a);
    const D value = cosine ? S::DNegateByBit0Clear(shifted, sinA) : S::DNegateByBit0(shifted, sinA);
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
