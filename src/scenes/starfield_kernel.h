#pragma once
// StarfieldScene's star loop and shear, for one instruction set S.
//
// Stars are independent of each other except for the random numbers a
// respawn draws, which must come in star order: the loop moves, colours and
// sizes a vector of stars at a time, leaves the stars that passed the viewer
// untouched and hands them, in order, to the respawn callback. Each star's
// sine comes from the vector sine, bit for bit SinF.
//
// Compiled once per instruction set: see scene_kernels_*.cpp.

#include "render/vector_sine.h"
#include "scenes/prefetch.h"
#include "scenes/scene_kernels.h"

namespace starfield_kernel {

constexpr float PassedViewer = 20.0f;
constexpr float StarUnitsPerSecond = 250.0f;

template <class S>
void Fly(const StarfieldFrame& frame, const float* speeds, float* positions, float* colours,
         float* sizes, int stars) {
    using F = typename S::F;
    using M = typename S::M;
    constexpr int L = S::Lanes;
    const F one = S::Set1(1.0f);
    const F half = S::Set1(0.5f);
    int first = 0;
    for (; first + L <= stars; first += L) {
        float* p = positions + 3 * first;
        F x, y, z;
        S::LoadStride3(p, x, y, z);
        const M passed = S::Greater(z, S::Set1(PassedViewer));
        const F band =
            S::Mul(S::Add(vector_sine::SinOfFloats<S>(S::Mul(S::Set1(0.05f), z)), one), half);
        const F depth = S::Add(z, S::Set1(261.0f));
        const F size = S::Mul(S::Add(S::Add(S::Mul(depth, depth), S::Mul(x, x)), S::Mul(y, y)),
                              S::Set1(0.00001f));
        const F step =
            S::Mul(S::Mul(S::Load(speeds + first), S::Set1(frame.dt)), S::Set1(StarUnitsPerSecond));
        const F flown = S::Add(z, step);
        if (!S::Any(passed)) {
            S::StoreCyan(colours + 4 * first, band, S::AllLanes());
            S::Store(sizes + first, size);
            S::template StoreStride3<2>(p, flown);
            continue;
        }
        // Stars that passed the viewer keep everything this frame and respawn below.
        const M flying = S::AndNot(S::AllLanes(), passed);
        S::StoreCyan(colours + 4 * first, band, flying);
        S::Store(sizes + first, S::Select(flying, size, S::Load(sizes + first)));
        S::template StoreStride3<2>(p, flown, flying);
        unsigned respawns = S::Bits(passed);
        for (int lane = 0; respawns != 0; ++lane, respawns >>= 1) {
            if (respawns & 1u) frame.respawn(frame.context, first + lane);
        }
    }
    for (int c = first; c < stars; ++c) {
        float* p = positions + 3 * c;
        if (p[2] > PassedViewer) {
            frame.respawn(frame.context, c);
            continue;
        }
        float* colour = colours + 4 * c;
        const float band = (SinF(0.05f * p[2]) + 1.0f) * 0.5f;
        colour[1] = band;
        colour[2] = band;
        const float depth = p[2] + 261.0f;
        sizes[c] = (depth * depth + p[0] * p[0] + p[1] * p[1]) * 0.00001f;
        colour[0] = 0.0f;
        p[2] += speeds[c] * frame.dt * StarUnitsPerSecond;
    }
}

// 1 where float l of a run of 48 (16 cubes) is an x, for the shear's choice of offset.
struct SlotPattern {
    float x[48];
    float z[48];
};
constexpr SlotPattern MakeSlotPattern() {
    SlotPattern pattern{};
    for (int l = 0; l < 48; ++l) {
        pattern.x[l] = l % 3 == 0 ? 1.0f : 0.0f;
        pattern.z[l] = l % 3 == 2 ? 1.0f : 0.0f;
    }
    return pattern;
}
alignas(64) inline constexpr SlotPattern slotPattern = MakeSlotPattern();

// Every entry moves sideways by its depth: x += f * shearX, y += f * shearY, f = -z / 256.
template <class S>
void Shear(float shearX, float shearY, float* positions, int cubes) {
    using F = typename S::F;
    using M = typename S::M;
    constexpr int L = S::Lanes;
    const F byDepth = S::Set1(-0.00390625f);
    // Per float of a run of L cubes: the offset its slot takes, and whether it is a z.
    F offset[3];
    M depthSlot[3];
    for (int j = 0; j < 3; ++j) {
        offset[j] =
            S::Select(S::FromPattern(slotPattern.x + L * j), S::Set1(shearX), S::Set1(shearY));
        depthSlot[j] = S::FromPattern(slotPattern.z + L * j);
    }
    int first = 0;
    constexpr int Ahead = 16 * L;
    for (; first + L <= cubes; first += L) {
        prefetch::Ahead(positions, 3 * (first + Ahead), 3 * L, 3 * cubes);
        float* p = positions + 3 * first;
        F v[3];
        F depth[3];
        for (int j = 0; j < 3; ++j) v[j] = S::Load(p + L * j);
        S::CubeDepths(v, depth);
        for (int j = 0; j < 3; ++j) {
            // x += f * shearX, y += f * shearY with f = z * -1/256; z stays.
            const F moved = S::Add(v[j], S::Mul(S::Mul(depth[j], byDepth), offset[j]));
            S::Store(p + L * j, S::Select(depthSlot[j], v[j], moved));
        }
    }
    for (int c = first; c < cubes; ++c) {
        float* p = positions + 3 * c;
        const float f = p[2] * -0.00390625f;
        p[1] += f * shearY;
        p[0] += f * shearX;
    }
}

}  // namespace starfield_kernel
