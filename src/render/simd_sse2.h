#pragma once
// Four float lanes on SSE2, which every x86-64 processor has: the baseline
// path of the per-frame loops. The same operations exist for AVX2 and
// AVX-512 (simd_avx2.h, simd_avx512.h), so that each loop is written once as
// a template over these wrappers. Every operation is an exact IEEE operation
// per lane; nothing here reassociates or fuses, except MulAdd on doubles,
// which only the sine's polynomial uses (its result is checked, see
// vector_sine.h).
//
// Arrays of cubes are read and written as they lie: positions three floats
// per cube, colours four. "Stride 3" and "stride 4" operations move one
// float of each of Lanes consecutive cubes; none of them touches the other
// floats of a cube.

#include <emmintrin.h>

#include <cstdint>

struct SimdSse2 {
    static constexpr int Lanes = 4;
    using F = __m128;   // floats
    using M = __m128;   // lane mask: all ones or all zeros per lane
    using D = __m128d;  // doubles, half as many lanes

    // --- floats
    [[gnu::always_inline]] static F Load(const float* p) { return _mm_loadu_ps(p); }
    [[gnu::always_inline]] static void Store(float* p, F v) { _mm_storeu_ps(p, v); }
    [[gnu::always_inline]] static F Set1(float v) { return _mm_set1_ps(v); }
    [[gnu::always_inline]] static F Add(F a, F b) { return _mm_add_ps(a, b); }
    [[gnu::always_inline]] static F Sub(F a, F b) { return _mm_sub_ps(a, b); }
    [[gnu::always_inline]] static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
    [[gnu::always_inline]] static F Sqrt(F a) { return _mm_sqrt_ps(a); }
    [[gnu::always_inline]] static F Abs(F a) {
        return _mm_and_ps(a, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
    }

    // --- comparisons (false for NaN, as the scalar ones) and masks
    [[gnu::always_inline]] static M Less(F a, F b) { return _mm_cmplt_ps(a, b); }
    [[gnu::always_inline]] static M LessEqual(F a, F b) { return _mm_cmple_ps(a, b); }
    [[gnu::always_inline]] static M Equal(F a, F b) { return _mm_cmpeq_ps(a, b); }
    [[gnu::always_inline]] static M Greater(F a, F b) { return _mm_cmpgt_ps(a, b); }
    // Bit patterns equal (so -0 differs from +0, and a NaN can equal itself).
    [[gnu::always_inline]] static M SameBits(F a, F b) {
        return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b)));
    }
    [[gnu::always_inline]] static M And(M a, M b) { return _mm_and_ps(a, b); }
    [[gnu::always_inline]] static M Or(M a, M b) { return _mm_or_ps(a, b); }
    [[gnu::always_inline]] static M AndNot(M a, M b) { return _mm_andnot_ps(b, a); }  // a & ~b
    [[gnu::always_inline]] static M NoLanes() { return _mm_setzero_ps(); }
    [[gnu::always_inline]] static M AllLanes() { return _mm_castsi128_ps(_mm_set1_epi32(-1)); }
    // Lanes where the pattern holds a value above one half (pattern tables hold 0 or 1).
    [[gnu::always_inline]] static M FromPattern(const float* p) {
        return _mm_cmpgt_ps(_mm_loadu_ps(p), _mm_set1_ps(0.5f));
    }
    [[gnu::always_inline]] static unsigned Bits(M m) {
        return static_cast<unsigned>(_mm_movemask_ps(m));
    }
    [[gnu::always_inline]] static bool Any(M m) { return _mm_movemask_ps(m) != 0; }
    [[gnu::always_inline]] static bool All(M m) { return _mm_movemask_ps(m) == 0xF; }
    // m ? a : b per lane.
    [[gnu::always_inline]] static F Select(M m, F a, F b) {
        return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
    }
    // True when every lane of a has the bit pattern of the matching lane of b.
    // a + b in the lanes of m, a elsewhere.
    [[gnu::always_inline]] static F AddWhere(M m, F a, F b) {
        return Select(m, _mm_add_ps(a, b), a);
    }
    [[gnu::always_inline]] static bool AllSameBits(F a, F b) { return All(SameBits(a, b)); }

    // --- bit patterns, for comparing many vectors at once with one test at the end
    [[gnu::always_inline]] static F BitOr(F a, F b) { return _mm_or_ps(a, b); }
    // acc | (a ^ b): collects the bits where a and b differ.
    [[gnu::always_inline]] static F OrDifference(F acc, F a, F b) {
        return _mm_or_ps(acc, _mm_xor_ps(a, b));
    }
    // acc | ((a & keep) ^ b): the same, looking only at the bits of a in keep.
    [[gnu::always_inline]] static F OrMaskedDifference(F acc, F a, F keep, F b) {
        return _mm_or_ps(acc, _mm_xor_ps(_mm_and_ps(a, keep), b));
    }
    [[gnu::always_inline]] static bool NoBits(F a) {
        const __m128i bits = _mm_castps_si128(a);
        return _mm_movemask_epi8(_mm_cmpeq_epi32(bits, _mm_setzero_si128())) == 0xFFFF;
    }

    // --- stride 3: one float of each of 4 cubes (p points at cube 0's x)
    // Pairs (x, y) from p, each spread over four lanes: one pair here.
    [[gnu::always_inline]] static void LoadPairsByFour(const float* p, F& x, F& y) {
        x = _mm_set1_ps(p[0]);
        y = _mm_set1_ps(p[1]);
    }
    [[gnu::always_inline]] static void LoadStride3(const float* p, F& x, F& y, F& z) {
        const F v0 = _mm_loadu_ps(p);                                   // x0 y0 z0 x1
        const F v1 = _mm_loadu_ps(p + 4);                               // y1 z1 x2 y2
        const F v2 = _mm_loadu_ps(p + 8);                               // z2 x3 y3 z3
        const F x23 = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(1, 1, 2, 2));  // x2 x2 x3 x3
        x = _mm_shuffle_ps(v0, x23, _MM_SHUFFLE(2, 0, 3, 0));
        const F y01 = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(0, 0, 1, 1));  // y0 y0 y1 y1
        const F y23 = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(2, 2, 3, 3));  // y2 y2 y3 y3
        y = _mm_shuffle_ps(y01, y23, _MM_SHUFFLE(2, 0, 2, 0));
        const F z01 = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(1, 1, 2, 2));  // z0 z0 z1 z1
        z = _mm_shuffle_ps(z01, v2, _MM_SHUFFLE(3, 0, 2, 0));
    }
    // Writes v's lane k to p[3k + Slot], for the lanes in m.
    template <int Slot>
    [[gnu::always_inline]] static void StoreStride3(float* p, F v, M m) {
        const unsigned bits = Bits(m);
        if (bits & 1u) _mm_store_ss(p + Slot, v);
        if (bits & 2u) _mm_store_ss(p + 3 + Slot, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
        if (bits & 4u) _mm_store_ss(p + 6 + Slot, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)));
        if (bits & 8u) _mm_store_ss(p + 9 + Slot, _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    template <int Slot>
    [[gnu::always_inline]] static void StoreStride3(float* p, F v) {
        _mm_store_ss(p + Slot, v);
        _mm_store_ss(p + 3 + Slot, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
        _mm_store_ss(p + 6 + Slot, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)));
        _mm_store_ss(p + 9 + Slot, _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
    }

    // Writes all three floats of each of 4 cubes.
    [[gnu::always_inline]] static void StoreStride3(float* p, F x, F y, F z) {
        const F xy01 = _mm_unpacklo_ps(x, y);                          // x0 y0 x1 y1
        const F zx01 = _mm_shuffle_ps(z, x, _MM_SHUFFLE(1, 1, 0, 0));  // z0 z0 x1 x1
        _mm_storeu_ps(p, _mm_shuffle_ps(xy01, zx01, _MM_SHUFFLE(2, 0, 1, 0)));
        const F yz1 = _mm_shuffle_ps(y, z, _MM_SHUFFLE(1, 1, 1, 1));  // y1 y1 z1 z1
        const F xy2 = _mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 2, 2, 2));  // x2 x2 y2 y2
        _mm_storeu_ps(p + 4, _mm_shuffle_ps(yz1, xy2, _MM_SHUFFLE(2, 0, 2, 0)));
        const F zx23 = _mm_shuffle_ps(z, x, _MM_SHUFFLE(3, 3, 2, 2));  // z2 z2 x3 x3
        const F yz3 = _mm_shuffle_ps(y, z, _MM_SHUFFLE(3, 3, 3, 3));   // y3 y3 z3 z3
        _mm_storeu_ps(p + 8, _mm_shuffle_ps(zx23, yz3, _MM_SHUFFLE(2, 0, 2, 0)));
    }

    // zz[j] lane m: the z of the cube that float 4j + m of the three vectors belongs to.
    [[gnu::always_inline]] static void CubeDepths(const F* v, F* zz) {
        zz[0] = _mm_shuffle_ps(v[0], v[1], _MM_SHUFFLE(1, 1, 2, 2));  // z0 z0 z1 z1
        zz[1] = _mm_shuffle_ps(v[1], v[2], _MM_SHUFFLE(0, 0, 1, 1));  // z1 z1 z2 z2
        zz[2] = _mm_shuffle_ps(v[2], v[2], _MM_SHUFFLE(3, 3, 3, 3));  // z3 z3 z3 z3
    }

    // --- stride 4: colours of 4 cubes (p points at cube 0's red); alpha is never touched
    [[gnu::always_inline]] static void StoreRgb(float* p, F r, F g, F b, M m) {
        const F rg01 = _mm_unpacklo_ps(r, g);  // r0 g0 r1 g1
        const F rg23 = _mm_unpackhi_ps(r, g);  // r2 g2 r3 g3
        const F bb01 = _mm_unpacklo_ps(b, b);  // b0 b0 b1 b1
        const F bb23 = _mm_unpackhi_ps(b, b);  // b2 b2 b3 b3
        const unsigned bits = Bits(m);
        if (bits & 1u) StoreCube(p, _mm_movelh_ps(rg01, bb01));
        if (bits & 2u) StoreCube(p + 4, _mm_movehl_ps(bb01, rg01));
        if (bits & 4u) StoreCube(p + 8, _mm_movelh_ps(rg23, bb23));
        if (bits & 8u) StoreCube(p + 12, _mm_movehl_ps(bb23, rg23));
    }
    [[gnu::always_inline]] static void StoreRgb(float* p, F r, F g, F b) {
        StoreRgb(p, r, g, b, AllLanes());
    }
    // Writes (g + red, g + green, g + blue) per cube: one value spread over three channels.
    [[gnu::always_inline]] static void StoreRgbPlus(float* p, F g, float red, float green,
                                                    float blue) {
        const F offsets = _mm_setr_ps(red, green, blue, 0.0f);
        StoreCube(p, _mm_add_ps(_mm_shuffle_ps(g, g, _MM_SHUFFLE(0, 0, 0, 0)), offsets));
        StoreCube(p + 4, _mm_add_ps(_mm_shuffle_ps(g, g, _MM_SHUFFLE(1, 1, 1, 1)), offsets));
        StoreCube(p + 8, _mm_add_ps(_mm_shuffle_ps(g, g, _MM_SHUFFLE(2, 2, 2, 2)), offsets));
        StoreCube(p + 12, _mm_add_ps(_mm_shuffle_ps(g, g, _MM_SHUFFLE(3, 3, 3, 3)), offsets));
    }
    // Writes (0, v, v) per cube, for the cubes in m.
    [[gnu::always_inline]] static void StoreCyan(float* p, F v, M m) {
        const unsigned bits = Bits(m);
        const F noRed = _mm_castsi128_ps(_mm_setr_epi32(0, -1, -1, -1));
        if (bits & 1u)
            StoreCube(p, _mm_and_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0)), noRed));
        if (bits & 2u)
            StoreCube(p + 4, _mm_and_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)), noRed));
        if (bits & 4u)
            StoreCube(p + 8, _mm_and_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)), noRed));
        if (bits & 8u)
            StoreCube(p + 12, _mm_and_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)), noRed));
    }
    // True when red, green and blue of all 4 cubes hold exactly these bits.
    [[gnu::always_inline]] static bool RgbAllSameBits(const float* p, F rgbx) {
        int same = 0xF;
        for (int c = 0; c < 4; ++c) {
            same &= _mm_movemask_ps(SameBits(_mm_loadu_ps(p + 4 * c), rgbx)) | 0x8;
        }
        return same == 0xF;
    }

    // --- doubles, for the sine
    [[gnu::always_inline]] static void Widen(F v, D& low, D& high) {
        low = _mm_cvtps_pd(v);
        high = _mm_cvtps_pd(_mm_movehl_ps(v, v));
    }
    [[gnu::always_inline]] static F Narrow(D low, D high) {
        return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
    }
    [[gnu::always_inline]] static D DSet1(double v) { return _mm_set1_pd(v); }
    [[gnu::always_inline]] static D DAdd(D a, D b) { return _mm_add_pd(a, b); }
    [[gnu::always_inline]] static D DSub(D a, D b) { return _mm_sub_pd(a, b); }
    [[gnu::always_inline]] static D DMul(D a, D b) { return _mm_mul_pd(a, b); }
    [[gnu::always_inline]] static D DMulAdd(D a, D b, D c) {
        return _mm_add_pd(_mm_mul_pd(a, b), c);
    }
    [[gnu::always_inline]] static D DNegMulAdd(D a, D b, D c) {
        return _mm_sub_pd(c, _mm_mul_pd(a, b));
    }
    // v negated where the lowest bit of the integer that q holds in its low
    // mantissa bits is set (or, for Clear, where it is not).
    [[gnu::always_inline]] static D DNegateByBit0(D q, D v) {
        return _mm_xor_pd(v, _mm_castsi128_pd(_mm_slli_epi64(_mm_castpd_si128(q), 63)));
    }
    [[gnu::always_inline]] static D DNegateByBit0Clear(D q, D v) {
        return _mm_xor_pd(v, _mm_castsi128_pd(_mm_slli_epi64(
                                 _mm_andnot_si128(_mm_castpd_si128(q), _mm_set1_epi64x(1)), 63)));
    }
    // Lanes whose low 29 mantissa bits lie within `guard` of 2^28: values
    // that sit that close to the middle between two floats.
    [[gnu::always_inline]] static unsigned DNearFloatMidpoint(D v, int guard) {
        const __m128i bits = _mm_castpd_si128(v);
        const __m128i offset =
            _mm_and_si128(_mm_sub_epi64(bits, _mm_set1_epi64x((1 << 28) - guard)),
                          _mm_set1_epi64x((1 << 29) - 1));
        // The masked value fits in the low 32 bits: compare those.
        const __m128i near = _mm_cmplt_epi32(offset, _mm_set1_epi32(2 * guard + 1));
        const unsigned m = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(near)));
        return (m & 1u) | ((m >> 1) & 2u);
    }

private:
    // Red, green and blue of `rgb` over the cube at p, keeping its alpha.
    [[gnu::always_inline]] static void StoreCube(float* p, F rgb) {
        const F old = _mm_loadu_ps(p);
        const F ba = _mm_shuffle_ps(rgb, old, _MM_SHUFFLE(3, 3, 2, 2));  // b b a a
        _mm_storeu_ps(p, _mm_shuffle_ps(rgb, ba, _MM_SHUFFLE(2, 0, 1, 0)));
    }
};
