/*
 * Static wrappers over AVX2 and FMA intrinsics: F holds eight floats, M is a mask kept as a float
 * vector with each lane all ones or all zeros, and D holds four doubles. Positions sit three
 * floats per cube and colours four, and the stride-3 and stride-4 functions move between those
 * layouts and one vector per component with blends and lane permutations. Each partial store loads
 * all 24 or 32 floats, blends in the new lanes and writes them all back, so every one of those
 * floats must be readable and writable.
 */
#pragma once
// Eight float lanes on AVX2 with FMA; the same operations as SimdSse2 (see
// simd_sse2.h for what they mean). Only code compiled for AVX2 may include
// this file (scenes/scene_kernels_avx2.cpp).

#include <immintrin.h>

#include <cstdint>

// Holds no state; the mask tests Any, All, Bits and Select read only the sign bit of each lane.
struct SimdAvx2 {
    static constexpr int Lanes = 8;
    using F = __m256;
    using M = __m256;
    using D = __m256d;

    // --- floats
    [[gnu::always_inline]] static F Load(const float* p) { return _mm256_loadu_ps(p); }
    [[gnu::always_inline]] static void Store(float* p, F v) { _mm256_storeu_ps(p, v); }
    [[gnu::always_inline]] static F Set1(float v) { return _mm256_set1_ps(v); }
    [[gnu::always_inline]] static F Add(F a, F b) { return _mm256_add_ps(a, b); }
    [[gnu::always_inline]] static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
    [[gnu::always_inline]] static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
    [[gnu::always_inline]] static F Sqrt(F a) { return _mm256_sqrt_ps(a); }
    [[gnu::always_inline]] static F Abs(F a) {
        return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)));
    }

    // --- comparisons and masks
    [[gnu::always_inline]] static M Less(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    // Like Less, these ordered predicates are false in any lane where either value is NaN.
    [[gnu::always_inline]] static M LessEqual(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
    [[gnu::always_inline]] static M Equal(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
    [[gnu::always_inline]] static M Greater(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
    // Compares raw bits: unlike Equal, +0 and -0 differ and a NaN matches an identical NaN.
    [[gnu::always_inline]] static M SameBits(F a, F b) {
        return _mm256_castsi256_ps(
            _mm256_cmpeq_epi32(_mm256_castps_si256(a), _mm256_castps_si256(b)));
    }
    [[gnu::always_inline]] static M And(M a, M b) { return _mm256_and_ps(a, b); }
    [[gnu::always_inline]] static M Or(M a, M b) { return _mm256_or_ps(a, b); }
    // The intrinsic inverts its first operand, hence the swap: the result is a & ~b.
    [[gnu::always_inline]] static M AndNot(M a, M b) { return _mm256_andnot_ps(b, a); }
    [[gnu::always_inline]] static M NoLanes() { return _mm256_setzero_ps(); }
    [[gnu::always_inline]] static M AllLanes() {
        return _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    }
    [[gnu::always_inline]] static M FromPattern(const float* p) {
        return _mm256_cmp_ps(_mm256_loadu_ps(p), _mm256_set1_ps(0.5f), _CMP_GT_OQ);
    }
    [[gnu::always_inline]] static unsigned Bits(M m) {
        return static_cast<unsigned>(_mm256_movemask_ps(m));
    }
    [[gnu::always_inline]] static bool Any(M m) { return !_mm256_testz_ps(m, m); }
    [[gnu::always_inline]] static bool All(M m) { return _mm256_movemask_ps(m) == 0xFF; }
    // blendv takes its second operand where m is set, so a is chosen in set lanes and b elsewhere.
    [[gnu::always_inline]] static F Select(M m, F a, F b) { return _mm256_blendv_ps(b, a, m); }
    [[gnu::always_inline]] static F AddWhere(M m, F a, F b) {
        return Select(m, _mm256_add_ps(a, b), a);
    }
    [[gnu::always_inline]] static bool AllSameBits(F a, F b) { return All(SameBits(a, b)); }

    // --- bit patterns
    [[gnu::always_inline]] static F BitOr(F a, F b) { return _mm256_or_ps(a, b); }
    // Collects every bit in which a and b differ; NoBits(acc) is then true only if each pair
    // matched bit for bit.
    [[gnu::always_inline]] static F OrDifference(F acc, F a, F b) {
        return _mm256_or_ps(acc, _mm256_xor_ps(a, b));
    }
    [[gnu::always_inline]] static F OrMaskedDifference(F acc, F a, F keep, F b) {
        return _mm256_or_ps(acc, _mm256_xor_ps(_mm256_and_ps(a, keep), b));
    }
    [[gnu::always_inline]] static bool NoBits(F a) {
        const __m256i bits = _mm256_castps_si256(a);
        return _mm256_testz_si256(bits, bits) != 0;
    }

    // --- stride 3: one float of each of 8 cubes. Cube k's float s lies at
    // 3k + s; as 3 is odd, the 8 floats of one slot fall on 8 different
    // lanes of the three vectors, so one permutation places them all.
    // Pairs (x, y) from p, each spread over four lanes: two pairs here.
    [[gnu::always_inline]] static void LoadPairsByFour(const float* p, F& x, F& y) {
        // Reads only four floats; the undefined upper half is never indexed. x gets p[0] four
        // times then p[2] four times, y likewise from p[1] and p[3].
        const F pairs = _mm256_castps128_ps256(_mm_loadu_ps(p));
        x = _mm256_permutevar8x32_ps(pairs, _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2));
        y = _mm256_permutevar8x32_ps(pairs, _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3));
    }
    [[gnu::always_inline]] static void LoadStride3(const float* p, F& x, F& y, F& z) {
        const F v0 = _mm256_loadu_ps(p);
        const F v1 = _mm256_loadu_ps(p + 8);
        const F v2 = _mm256_loadu_ps(p + 16);
        // x: lanes 0,3,6 of v0, 1,4,7 of v1, 2,5 of v2, and so on for y and z.
        const F xs = _mm256_blend_ps(_mm256_blend_ps(v0, v1, 0x92), v2, 0x24);
        const F ys = _mm256_blend_ps(_mm256_blend_ps(v0, v1, 0x24), v2, 0x49);
        const F zs = _mm256_blend_ps(_mm256_blend_ps(v0, v1, 0x49), v2, 0x92);
        // Output lane c reads lane (3c + slot) mod 8, where that cube's float landed; e.g. cube
        // 3's x is float 9, lane 1 of v1, so x lane 3 reads index 1.
        x = _mm256_permutevar8x32_ps(xs, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5));
        y = _mm256_permutevar8x32_ps(ys, _mm256_setr_epi32(1, 4, 7, 2, 5, 0, 3, 6));
        z = _mm256_permutevar8x32_ps(zs, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7));
    }
    template <int Slot>
    [[gnu::always_inline]] static void StoreStride3(float* p, F v, M m) {
        // Lane l of the permuted vector holds the cube whose slot falls on lane l.
        const __m256i spread = Slot == 0   ? _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5)
                               : Slot == 1 ? _mm256_setr_epi32(5, 0, 3, 6, 1, 4, 7, 2)
                                           : _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7);
        // Lane l takes cube 3(l - Slot) mod 8, whose Slot float lies on lane l in all three
        // vectors; e.g. Slot 1, lane 0 is float 16, cube 5. The mask moves the same way.
        const F placed = _mm256_permutevar8x32_ps(v, spread);
        const F wanted = _mm256_permutevar8x32_ps(m, spread);
        // Lanes of vectors 0, 1 and 2 holding floats whose index is Slot mod 3: 0x49 is lanes
        // 0,3,6, 0x92 lanes 1,4,7, 0x24 lanes 2,5.
        constexpr int in0 = Slot == 0 ? 0x49 : Slot == 1 ? 0x92 : 0x24;
        constexpr int in1 = Slot == 0 ? 0x92 : Slot == 1 ? 0x24 : 0x49;
        constexpr int in2 = Slot == 0 ? 0x24 : Slot == 1 ? 0x49 : 0x92;
        StoreBlended(p, placed, _mm256_and_ps(wanted, LaneMask(in0)));
        StoreBlended(p + 8, placed, _mm256_and_ps(wanted, LaneMask(in1)));
        StoreBlended(p + 16, placed, _mm256_and_ps(wanted, LaneMask(in2)));
    }
    template <int Slot>
    [[gnu::always_inline]] static void StoreStride3(float* p, F v) {
        const __m256i spread = Slot == 0   ? _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5)
                               : Slot == 1 ? _mm256_setr_epi32(5, 0, 3, 6, 1, 4, 7, 2)
                                           : _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7);
        const F placed = _mm256_permutevar8x32_ps(v, spread);
        constexpr int in0 = Slot == 0 ? 0x49 : Slot == 1 ? 0x92 : 0x24;
        constexpr int in1 = Slot == 0 ? 0x92 : Slot == 1 ? 0x24 : 0x49;
        constexpr int in2 = Slot == 0 ? 0x24 : Slot == 1 ? 0x49 : 0x92;
        _mm256_storeu_ps(p, _mm256_blend_ps(_mm256_loadu_ps(p), placed, in0));
        _mm256_storeu_ps(p + 8, _mm256_blend_ps(_mm256_loadu_ps(p + 8), placed, in1));
        _mm256_storeu_ps(p + 16, _mm256_blend_ps(_mm256_loadu_ps(p + 16), placed, in2));
    }

    // Writes all three floats of each of 8 cubes.
    [[gnu::always_inline]] static void StoreStride3(float* p, F x, F y, F z) {
        const F xs = _mm256_permutevar8x32_ps(x, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5));
        const F ys = _mm256_permutevar8x32_ps(y, _mm256_setr_epi32(5, 0, 3, 6, 1, 4, 7, 2));
        const F zs = _mm256_permutevar8x32_ps(z, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7));
        // Every output float comes from xs, ys or zs, so no load is needed; vector 0 takes x at
        // lanes 0,3,6, y at 1,4,7 and z at 2,5.
        _mm256_storeu_ps(p, _mm256_blend_ps(_mm256_blend_ps(xs, ys, 0x92), zs, 0x24));
        _mm256_storeu_ps(p + 8, _mm256_blend_ps(_mm256_blend_ps(xs, ys, 0x24), zs, 0x49));
        _mm256_storeu_ps(p + 16, _mm256_blend_ps(_mm256_blend_ps(xs, ys, 0x49), zs, 0x92));
    }

    // zz[j] lane m: the z of the cube that float 8j + m of the three vectors belongs to.
    [[gnu::always_inline]] static void CubeDepths(const F* v, F* zz) {
        // A vector's last cube or two keeps its z in the next vector (float 8 for j = 0, float 17
        // for j = 1), so that lane is blended over one the permutation never reads.
        zz[0] = _mm256_permutevar8x32_ps(_mm256_blend_ps(v[0], v[1], 0x01),
                                         _mm256_setr_epi32(2, 2, 2, 5, 5, 5, 0, 0));
        zz[1] = _mm256_permutevar8x32_ps(_mm256_blend_ps(v[1], v[2], 0x02),
                                         _mm256_setr_epi32(0, 3, 3, 3, 6, 6, 6, 1));
        zz[2] = _mm256_permutevar8x32_ps(v[2], _mm256_setr_epi32(1, 1, 4, 4, 4, 7, 7, 7));
    }

    // --- stride 4: colours of 8 cubes, alpha never touched
    [[gnu::always_inline]] static void StoreRgb(float* p, F r, F g, F b, M m) {
        F cubes[4];
        Interleave(r, g, b, cubes);
        // Cube 2j and 2j + 1 in vector j: spread the lane mask the same way.
        const __m256i pair0 = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
        const __m256i step = _mm256_set1_epi32(2);
        const F rgb = LaneMask(0x77);
        // pick spreads cube 2j's mask lane over floats 0..3 and cube 2j+1's over 4..7, and 0x77
        // drops each alpha; e.g. only cube 3 selected writes p[12..14] at j = 1.
        __m256i pick = pair0;
        for (int j = 0; j < 4; ++j) {
            const F wanted = _mm256_and_ps(_mm256_permutevar8x32_ps(m, pick), rgb);
            StoreBlended(p + 8 * j, cubes[j], wanted);
            pick = _mm256_add_epi32(pick, step);
        }
    }
    [[gnu::always_inline]] static void StoreRgb(float* p, F r, F g, F b) {
        F cubes[4];
        Interleave(r, g, b, cubes);
        for (int j = 0; j < 4; ++j) {
            _mm256_storeu_ps(p + 8 * j,
                             _mm256_blend_ps(cubes[j], _mm256_loadu_ps(p + 8 * j), 0x88));
        }
    }
    [[gnu::always_inline]] static void StoreRgbPlus(float* p, F g, float red, float green,
                                                    float blue) {
        const F offsets = _mm256_setr_ps(red, green, blue, 0.0f, red, green, blue, 0.0f);
        __m256i pick = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
        for (int j = 0; j < 4; ++j) {
            // Each cube gets its g lane plus (red, green, blue); e.g. g = 0.2 with (0.1, 0, 0)
            // stores (0.3, 0.2, 0.2).
            const F rgb = _mm256_add_ps(_mm256_permutevar8x32_ps(g, pick), offsets);
            _mm256_storeu_ps(p + 8 * j, _mm256_blend_ps(rgb, _mm256_loadu_ps(p + 8 * j), 0x88));
            pick = _mm256_add_epi32(pick, _mm256_set1_epi32(2));
        }
    }
    [[gnu::always_inline]] static void StoreCyan(float* p, F v, M m) {
        __m256i pick = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
        const F rgb = LaneMask(0x77);
        const F noRed = LaneMask(0xEE);
        for (int j = 0; j < 4; ++j) {
            // The 0xEE mask zeroes red in both cubes, so each selected cube becomes (0, v, v);
            // alpha is excluded by the 0x77 store mask.
            const F cubes = _mm256_and_ps(_mm256_permutevar8x32_ps(v, pick), noRed);
            StoreBlended(p + 8 * j, cubes, _mm256_and_ps(_mm256_permutevar8x32_ps(m, pick), rgb));
            pick = _mm256_add_epi32(pick, _mm256_set1_epi32(2));
        }
    }
    [[gnu::always_inline]] static bool RgbAllSameBits(const float* p, F rgbx) {
        int same = 0xFF;
        for (int j = 0; j < 4; ++j) {
            // Or-ing in 0x88 counts both alpha lanes as matching, so only red, green and blue of
            // all eight cubes are compared with rgbx.
            same &= _mm256_movemask_ps(SameBits(_mm256_loadu_ps(p + 8 * j), rgbx)) | 0x88;
        }
        return same == 0xFF;
    }

    // --- doubles
    [[gnu::always_inline]] static void Widen(F v, D& low, D& high) {
        // Widening is exact; Narrow rounds each double by the MXCSR rounding mode, nearest-even
        // unless changed.
        low = _mm256_cvtps_pd(_mm256_castps256_ps128(v));
        high = _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1));
    }
    [[gnu::always_inline]] static F Narrow(D low, D high) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(low)),
                                    _mm256_cvtpd_ps(high), 1);
    }
    [[gnu::always_inline]] static D DSet1(double v) { return _mm256_set1_pd(v); }
    [[gnu::always_inline]] static D DAdd(D a, D b) { return _mm256_add_pd(a, b); }
    [[gnu::always_inline]] static D DSub(D a, D b) { return _mm256_sub_pd(a, b); }
    [[gnu::always_inline]] static D DMul(D a, D b) { return _mm256_mul_pd(a, b); }
    // Fused: a*b + c and c - a*b are rounded once, so they can differ in the last bit from DMul
    // followed by DAdd or DSub.
    [[gnu::always_inline]] static D DMulAdd(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
    [[gnu::always_inline]] static D DNegMulAdd(D a, D b, D c) { return _mm256_fnmadd_pd(a, b, c); }
    // v negated where the lowest bit of the integer that q holds in its low
    // mantissa bits is set (or, for Clear, where it is not).
    [[gnu::always_inline]] static D DNegateByBit0(D q, D v) {
        // Shifting left by 63 leaves only q's bit 0, now in the sign position, and xor flips v's
        // sign there; e.g. low bits holding 3 negate, 4 do not.
        return _mm256_xor_pd(v, _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_castpd_si256(q), 63)));
    }
    [[gnu::always_inline]] static D DNegateByBit0Clear(D q, D v) {
        return _mm256_xor_pd(
            v, _mm256_castsi256_pd(_mm256_slli_epi64(
                   _mm256_andnot_si256(_mm256_castpd_si256(q), _mm256_set1_epi64x(1)), 63)));
    }
    [[gnu::always_inline]] static unsigned DNearFloatMidpoint(D v, int guard) {
        const __m256i bits = _mm256_castpd_si256(v);
        // The low 29 bits are those a double carries beyond a float's 23-bit mantissa, and 1 << 28
        // there is halfway between two floats; the wrapped subtraction maps halfway - guard ..
        // halfway + guard onto 0 .. 2 guard.
        const __m256i offset =
            _mm256_and_si256(_mm256_sub_epi64(bits, _mm256_set1_epi64x((1 << 28) - guard)),
                             _mm256_set1_epi64x((1 << 29) - 1));
        const __m256i near = _mm256_cmpgt_epi64(_mm256_set1_epi64x(2 * guard + 1), offset);
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(near)));
    }

private:
    // All ones in the lanes whose bit is set in `lanes`.
    [[gnu::always_inline]] static F LaneMask(int lanes) {
        // Lane l is all ones exactly when bit l of lanes is set; e.g. 0x77 selects lanes 0..2 and
        // 4..6.
        const __m256i bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
        return _mm256_castsi256_ps(
            _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(lanes), bit), bit));
    }
    [[gnu::always_inline]] static void StoreBlended(float* p, F v, F wanted) {
        _mm256_storeu_ps(p, _mm256_blendv_ps(_mm256_loadu_ps(p), v, wanted));
    }
    // Eight cubes' (r, g, b, -) as four vectors of two cubes each.
    [[gnu::always_inline]] static void Interleave(F r, F g, F b, F* cubes) {
        const F rgLow = _mm256_unpacklo_ps(r, g);   // r0 g0 r1 g1 | r4 g4 r5 g5
        const F rgHigh = _mm256_unpackhi_ps(r, g);  // r2 g2 r3 g3 | r6 g6 r7 g7
        const F bbLow = _mm256_unpacklo_ps(b, b);   // b0 b0 b1 b1 | b4 b4 b5 b5
        const F bbHigh = _mm256_unpackhi_ps(b, b);  // b2 b2 b3 b3 | b6 b6 b7 b7
        // Each shuffle takes two floats from the rg vector and two from the bb vector, giving (r,
        // g, b, b) per 128-bit half; the spare blue sits where alpha goes and is never stored.
        const F c04 = _mm256_shuffle_ps(rgLow, bbLow, _MM_SHUFFLE(1, 0, 1, 0));
        const F c15 = _mm256_shuffle_ps(rgLow, bbLow, _MM_SHUFFLE(3, 2, 3, 2));
        const F c26 = _mm256_shuffle_ps(rgHigh, bbHigh, _MM_SHUFFLE(1, 0, 1, 0));
        const F c37 = _mm256_shuffle_ps(rgHigh, bbHigh, _MM_SHUFFLE(3, 2, 3, 2));
        // 0x20 joins the two low halves and 0x31 the two high halves, so cubes[j] holds cubes 2j
        // and 2j + 1.
        cubes[0] = _mm256_permute2f128_ps(c04, c15, 0x20);
        cubes[1] = _mm256_permute2f128_ps(c26, c37, 0x20);
        cubes[2] = _mm256_permute2f128_ps(c04, c15, 0x31);
        cubes[3] = _mm256_permute2f128_ps(c26, c37, 0x31);
    }
};
