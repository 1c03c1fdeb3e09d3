#pragma once
// Sixteen float lanes on AVX-512 (F, DQ, BW, VL); the same operations as
// SimdSse2 (see simd_sse2.h for what they mean), with the lane masks held in
// mask registers, so that partial stores cost nothing extra. Only code
// compiled for AVX-512 may include this file (scenes/scene_kernels_avx512.cpp).

#include <immintrin.h>

#include <cstdint>

namespace simd_avx512_tables {
// Lane indices of the permutations below, worked out at compile time.
struct Index16 {
    std::int32_t lane[16];
};
// For output vector j of a stride-3 slot: lane l takes the value of cube
// (16j + l - Slot) / 3 where that lane holds the slot.
constexpr Index16 MakeSpread(int slot, int j) {
    Index16 index{};
    for (int l = 0; l < 16; ++l) {
        const int at = 16 * j + l - slot;
        index.lane[l] = at >= 0 ? (at / 3) & 15 : 0;
    }
    return index;
}
constexpr unsigned MakeSlotLanes(int slot, int j) {
    unsigned lanes = 0;
    for (int l = 0; l < 16; ++l) {
        if ((16 * j + l) % 3 == slot) lanes |= 1u << l;
    }
    return lanes;
}
// The slot's 16 values out of three vectors of 48 floats, in two steps:
// from v0 and v1 (indices 0..31), then keep (0..15) or take from v2 (16..31).
constexpr Index16 MakeGather(int slot, bool second) {
    Index16 index{};
    for (int k = 0; k < 16; ++k) {
        const int at = 3 * k + slot;
        index.lane[k] = !second ? (at < 32 ? at : 0) : (at < 32 ? k : 16 + (at - 32));
    }
    return index;
}
// Vector j of four cubes' (r, g, b, -), cubes 4j .. 4j + 3: red and green
// from r and g (indices 0..15 and 16..31), then blue from b, whose index
// (cube 4j + c in all four of its lanes) also spreads one value per cube.
constexpr Index16 MakeRedGreen(int j) {
    Index16 index{};
    for (int c = 0; c < 4; ++c) {
        index.lane[4 * c + 0] = 4 * j + c;
        index.lane[4 * c + 1] = 16 + 4 * j + c;
    }
    return index;
}
constexpr Index16 MakeFourEach(int j) {
    Index16 index{};
    for (int c = 0; c < 4; ++c) {
        for (int s = 0; s < 4; ++s) index.lane[4 * c + s] = 4 * j + c;
    }
    return index;
}

alignas(64) inline constexpr Index16 spread[3][3] = {
    {MakeSpread(0, 0), MakeSpread(0, 1), MakeSpread(0, 2)},
    {MakeSpread(1, 0), MakeSpread(1, 1), MakeSpread(1, 2)},
    {MakeSpread(2, 0), MakeSpread(2, 1), MakeSpread(2, 2)}};
inline constexpr unsigned slotLanes[3][3] = {
    {MakeSlotLanes(0, 0), MakeSlotLanes(0, 1), MakeSlotLanes(0, 2)},
    {MakeSlotLanes(1, 0), MakeSlotLanes(1, 1), MakeSlotLanes(1, 2)},
    {MakeSlotLanes(2, 0), MakeSlotLanes(2, 1), MakeSlotLanes(2, 2)}};
alignas(64) inline constexpr Index16 gather[3][2] = {{MakeGather(0, false), MakeGather(0, true)},
                                                     {MakeGather(1, false), MakeGather(1, true)},
                                                     {MakeGather(2, false), MakeGather(2, true)}};
alignas(64) inline constexpr Index16 redGreen[4] = {MakeRedGreen(0), MakeRedGreen(1),
                                                    MakeRedGreen(2), MakeRedGreen(3)};
alignas(64) inline constexpr Index16 fourEach[4] = {MakeFourEach(0), MakeFourEach(1),
                                                    MakeFourEach(2), MakeFourEach(3)};

// Vector j of a run of 48 floats: lane m takes the z of the cube that float
// 16j + m belongs to, from vector j (indices 0..15) or j + 1 (16..31).
constexpr Index16 MakeDepthOf(int j) {
    Index16 index{};
    for (int m = 0; m < 16; ++m) index.lane[m] = 3 * ((16 * j + m) / 3) + 2 - 16 * j;
    return index;
}
// Vector j of 48 interleaved floats from three vectors of 16: first x and y
// (x of cube c at index c, y at 16 + c), then z (index c) over the z slots.
constexpr Index16 MakeInterleave(int j, bool depth) {
    Index16 index{};
    for (int m = 0; m < 16; ++m) {
        const int slot = (16 * j + m) % 3;
        const int cube = (16 * j + m) / 3;
        index.lane[m] = depth ? cube : slot == 1 ? 16 + cube : cube;
    }
    return index;
}
alignas(64) inline constexpr Index16 interleave[3][2] = {
    {MakeInterleave(0, false), MakeInterleave(0, true)},
    {MakeInterleave(1, false), MakeInterleave(1, true)},
    {MakeInterleave(2, false), MakeInterleave(2, true)}};

alignas(64) inline constexpr Index16 depthOf[3] = {MakeDepthOf(0), MakeDepthOf(1), MakeDepthOf(2)};

}  // namespace simd_avx512_tables

struct SimdAvx512 {
    static constexpr int Lanes = 16;
    using F = __m512;
    using M = __mmask16;
    using D = __m512d;

    // --- floats
    [[gnu::always_inline]] static F Load(const float* p) { return _mm512_loadu_ps(p); }
    [[gnu::always_inline]] static void Store(float* p, F v) { _mm512_storeu_ps(p, v); }
    [[gnu::always_inline]] static F Set1(float v) { return _mm512_set1_ps(v); }
    [[gnu::always_inline]] static F Add(F a, F b) { return _mm512_add_ps(a, b); }
    [[gnu::always_inline]] static F Sub(F a, F b) { return _mm512_sub_ps(a, b); }
    [[gnu::always_inline]] static F Mul(F a, F b) { return _mm512_mul_ps(a, b); }
    [[gnu::always_inline]] static F Sqrt(F a) { return _mm512_sqrt_ps(a); }
    [[gnu::always_inline]] static F Abs(F a) { return _mm512_abs_ps(a); }

    // --- comparisons and masks
    [[gnu::always_inline]] static M Less(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
    [[gnu::always_inline]] static M LessEqual(F a, F b) {
        return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ);
    }
    [[gnu::always_inline]] static M Equal(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ); }
    [[gnu::always_inline]] static M Greater(F a, F b) {
        return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ);
    }
    [[gnu::always_inline]] static M SameBits(F a, F b) {
        return _mm512_cmpeq_epi32_mask(_mm512_castps_si512(a), _mm512_castps_si512(b));
    }
    [[gnu::always_inline]] static M And(M a, M b) { return static_cast<M>(a & b); }
    [[gnu::always_inline]] static M Or(M a, M b) { return static_cast<M>(a | b); }
    [[gnu::always_inline]] static M AndNot(M a, M b) { return static_cast<M>(a & ~b); }
    [[gnu::always_inline]] static M NoLanes() { return 0; }
    [[gnu::always_inline]] static M AllLanes() { return 0xFFFF; }
    [[gnu::always_inline]] static M FromPattern(const float* p) {
        return _mm512_cmp_ps_mask(_mm512_loadu_ps(p), _mm512_set1_ps(0.5f), _CMP_GT_OQ);
    }
    [[gnu::always_inline]] static unsigned Bits(M m) { return m; }
    [[gnu::always_inline]] static bool Any(M m) { return m != 0; }
    [[gnu::always_inline]] static bool All(M m) { return m == 0xFFFF; }
    [[gnu::always_inline]] static F Select(M m, F a, F b) { return _mm512_mask_blend_ps(m, b, a); }
    [[gnu::always_inline]] static F AddWhere(M m, F a, F b) {
        return _mm512_mask_add_ps(a, m, a, b);
    }
    [[gnu::always_inline]] static bool AllSameBits(F a, F b) {
        return _mm512_cmpneq_epi32_mask(_mm512_castps_si512(a), _mm512_castps_si512(b)) == 0;
    }

    // --- bit patterns, each one ternary-logic instruction (A = first operand,
    // B = second, C = third: truth-table inputs 0xF0, 0xCC, 0xAA).
    [[gnu::always_inline]] static F BitOr(F a, F b) {
        return _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
    }
    [[gnu::always_inline]] static F OrDifference(F acc, F a, F b) {  // A | (B ^ C)
        return _mm512_castsi512_ps(_mm512_ternarylogic_epi32(
            _mm512_castps_si512(acc), _mm512_castps_si512(a), _mm512_castps_si512(b), 0xF6));
    }
    [[gnu::always_inline]] static F OrMaskedDifference(F acc, F a, F keep, F b) {
        // (A & B) ^ C, then or-ed in.
        const __m512i difference = _mm512_ternarylogic_epi32(
            _mm512_castps_si512(a), _mm512_castps_si512(keep), _mm512_castps_si512(b), 0x6A);
        return _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(acc), difference));
    }
    [[gnu::always_inline]] static bool NoBits(F a) {
        const __m512i bits = _mm512_castps_si512(a);
        return _mm512_test_epi32_mask(bits, bits) == 0;
    }

    // --- stride 3: one float of each of 16 cubes. Cube k's float s lies at
    // 3k + s, in vector (3k + s) / 16, lane (3k + s) % 16.
    // Pairs (x, y) from p, each spread over four lanes: four pairs here.
    [[gnu::always_inline]] static void LoadPairsByFour(const float* p, F& x, F& y) {
        const F pairs = _mm512_castps256_ps512(_mm256_loadu_ps(p));
        x = _mm512_permutexvar_ps(_mm512_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 6, 6, 6, 6),
                                  pairs);
        y = _mm512_permutexvar_ps(_mm512_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3, 5, 5, 5, 5, 7, 7, 7, 7),
                                  pairs);
    }
    [[gnu::always_inline]] static void LoadStride3(const float* p, F& x, F& y, F& z) {
        const F v0 = _mm512_loadu_ps(p);
        const F v1 = _mm512_loadu_ps(p + 16);
        const F v2 = _mm512_loadu_ps(p + 32);
        x = Gather3<0>(v0, v1, v2);
        y = Gather3<1>(v0, v1, v2);
        z = Gather3<2>(v0, v1, v2);
    }
    template <int Slot>
    [[gnu::always_inline]] static void StoreStride3(float* p, F v, M m) {
        // Widen the cube mask to the lanes the slot falls on, the same way as the values.
        const __m512i cubes = _mm512_movm_epi32(m);
        for (int j = 0; j < 3; ++j) {
            const __m512i from = SpreadIndex<Slot>(j);
            const M wanted = static_cast<M>(
                _mm512_movepi32_mask(_mm512_permutexvar_epi32(from, cubes)) & SlotLanes<Slot>(j));
            _mm512_mask_storeu_ps(p + 16 * j, wanted, _mm512_permutexvar_ps(from, v));
        }
    }
    template <int Slot>
    [[gnu::always_inline]] static void StoreStride3(float* p, F v) {
        for (int j = 0; j < 3; ++j) {
            _mm512_mask_storeu_ps(p + 16 * j, SlotLanes<Slot>(j),
                                  _mm512_permutexvar_ps(SpreadIndex<Slot>(j), v));
        }
    }

    // Writes all three floats of each of 16 cubes.
    [[gnu::always_inline]] static void StoreStride3(float* p, F x, F y, F z) {
        using simd_avx512_tables::interleave;
        for (int j = 0; j < 3; ++j) {
            const F xy = _mm512_permutex2var_ps(x, IndexVector(interleave[j][0]), y);
            _mm512_storeu_ps(
                p + 16 * j,
                _mm512_mask_permutexvar_ps(xy, static_cast<M>(simd_avx512_tables::slotLanes[2][j]),
                                           IndexVector(interleave[j][1]), z));
        }
    }

    // zz[j] lane m: the z of the cube that float 16j + m of the three vectors belongs to.
    [[gnu::always_inline]] static void CubeDepths(const F* v, F* zz) {
        using simd_avx512_tables::depthOf;
        zz[0] = _mm512_permutex2var_ps(v[0], IndexVector(depthOf[0]), v[1]);
        zz[1] = _mm512_permutex2var_ps(v[1], IndexVector(depthOf[1]), v[2]);
        zz[2] = _mm512_permutexvar_ps(IndexVector(depthOf[2]), v[2]);
    }

    // --- stride 4: colours of 16 cubes, four per vector, alpha never touched
    [[gnu::always_inline]] static void StoreRgb(float* p, F r, F g, F b, M m) {
        for (int j = 0; j < 4; ++j) {
            // Lanes 4c .. 4c + 3 of vector j belong to cube 4j + c.
            const unsigned quarter = (static_cast<unsigned>(m) >> (4 * j)) & 0xFu;
            const unsigned spread = (quarter & 1u) * 0x7u | (quarter & 2u) * 0x38u |
                                    (quarter & 4u) * 0x1C0u | (quarter & 8u) * 0xE00u;
            _mm512_mask_storeu_ps(p + 16 * j, static_cast<M>(spread), Cubes(r, g, b, j));
        }
    }
    [[gnu::always_inline]] static void StoreRgb(float* p, F r, F g, F b) {
        for (int j = 0; j < 4; ++j) _mm512_mask_storeu_ps(p + 16 * j, 0x7777, Cubes(r, g, b, j));
    }
    [[gnu::always_inline]] static void StoreRgbPlus(float* p, F g, float red, float green,
                                                    float blue) {
        const F offsets = _mm512_setr4_ps(red, green, blue, 0.0f);
        for (int j = 0; j < 4; ++j) {
            const F rgb = _mm512_add_ps(
                _mm512_permutexvar_ps(IndexVector(simd_avx512_tables::fourEach[j]), g), offsets);
            _mm512_mask_storeu_ps(p + 16 * j, 0x7777, rgb);
        }
    }
    [[gnu::always_inline]] static void StoreCyan(float* p, F v, M m) {
        for (int j = 0; j < 4; ++j) {
            const unsigned quarter = (static_cast<unsigned>(m) >> (4 * j)) & 0xFu;
            const unsigned spread = (quarter & 1u) * 0x7u | (quarter & 2u) * 0x38u |
                                    (quarter & 4u) * 0x1C0u | (quarter & 8u) * 0xE00u;
            const F cubes = _mm512_maskz_permutexvar_ps(
                0xEEEE, IndexVector(simd_avx512_tables::fourEach[j]), v);
            _mm512_mask_storeu_ps(p + 16 * j, static_cast<M>(spread), cubes);
        }
    }
    [[gnu::always_inline]] static bool RgbAllSameBits(const float* p, F rgbx) {
        const __m512i pattern = _mm512_castps_si512(rgbx);
        M differ = 0;
        for (int j = 0; j < 4; ++j) {
            differ = static_cast<M>(differ | _mm512_mask_cmpneq_epi32_mask(
                                                 0x7777, _mm512_loadu_si512(p + 16 * j), pattern));
        }
        return differ == 0;
    }

    // --- doubles
    [[gnu::always_inline]] static void Widen(F v, D& low, D& high) {
        low = _mm512_cvtps_pd(_mm512_castps512_ps256(v));
        high = _mm512_cvtps_pd(_mm512_extractf32x8_ps(v, 1));
    }
    [[gnu::always_inline]] static F Narrow(D low, D high) {
        return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(low)),
                                  _mm512_cvtpd_ps(high), 1);
    }
    [[gnu::always_inline]] static D DSet1(double v) { return _mm512_set1_pd(v); }
    [[gnu::always_inline]] static D DAdd(D a, D b) { return _mm512_add_pd(a, b); }
    [[gnu::always_inline]] static D DSub(D a, D b) { return _mm512_sub_pd(a, b); }
    [[gnu::always_inline]] static D DMul(D a, D b) { return _mm512_mul_pd(a, b); }
    [[gnu::always_inline]] static D DMulAdd(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
    [[gnu::always_inline]] static D DNegMulAdd(D a, D b, D c) { return _mm512_fnmadd_pd(a, b, c); }
    // v negated where the lowest bit of the integer that q holds in its low
    // mantissa bits is set (or, for Clear, where it is not).
    [[gnu::always_inline]] static D DNegateByBit0(D q, D v) {
        return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(v),
                                                    _mm512_slli_epi64(_mm512_castpd_si512(q), 63)));
    }
    [[gnu::always_inline]] static D DNegateByBit0Clear(D q, D v) {
        return _mm512_castsi512_pd(_mm512_xor_si512(
            _mm512_castpd_si512(v),
            _mm512_slli_epi64(_mm512_andnot_si512(_mm512_castpd_si512(q), _mm512_set1_epi64(1)),
                              63)));
    }
    [[gnu::always_inline]] static unsigned DNearFloatMidpoint(D v, int guard) {
        const __m512i bits = _mm512_castpd_si512(v);
        const __m512i offset =
            _mm512_and_si512(_mm512_sub_epi64(bits, _mm512_set1_epi64((1 << 28) - guard)),
                             _mm512_set1_epi64((1 << 29) - 1));
        return _mm512_cmplt_epu64_mask(offset, _mm512_set1_epi64(2 * guard + 1));
    }

private:
    using Index16 = simd_avx512_tables::Index16;
    [[gnu::always_inline]] static __m512i IndexVector(const Index16& index) {
        return _mm512_load_si512(index.lane);
    }
    template <int Slot>
    [[gnu::always_inline]] static __m512i SpreadIndex(int j) {
        return IndexVector(simd_avx512_tables::spread[Slot][j]);
    }
    template <int Slot>
    [[gnu::always_inline]] static M SlotLanes(int j) {
        return static_cast<M>(simd_avx512_tables::slotLanes[Slot][j]);
    }
    template <int Slot>
    [[gnu::always_inline]] static F Gather3(F v0, F v1, F v2) {
        const F low =
            _mm512_permutex2var_ps(v0, IndexVector(simd_avx512_tables::gather[Slot][0]), v1);
        return _mm512_permutex2var_ps(low, IndexVector(simd_avx512_tables::gather[Slot][1]), v2);
    }
    [[gnu::always_inline]] static F Cubes(F r, F g, F b, int j) {
        const F mixed = _mm512_permutex2var_ps(r, IndexVector(simd_avx512_tables::redGreen[j]), g);
        return _mm512_mask_permutexvar_ps(mixed, 0x4444,
                                          IndexVector(simd_avx512_tables::fourEach[j]), b);
    }
};
