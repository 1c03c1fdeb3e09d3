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
    const F zero = S::Set1(0.0f);
    const F one = S::Set1(1.0f);
    const F half = S::Set1(0.5f);
    int first = 0;
    for (; first + L <= stars; first += L) {
        float* p = positions + 3 * first;
        F x, y, z;
        S::LoadStride3(p, x, y, z);
        const M passed = S::Greater(z, S::Set1(PassedViewer));
        const M flying = S::AndNot(S::AllLanes(), passed);
        const F band =
            S::Mul(S::Add(vector_sine::SinOfFloats<S>(S::Mul(S::Set1(0.05f), z)), one), half);
        S::StoreRgb(colours + 4 * first, zero, band, band, flying);
        const F depth = S::Add(z, S::Set1(261.0f));
        const F size = S::Mul(S::Add(S::Add(S::Mul(depth, depth), S::Mul(x, x)), S::Mul(y, y)),
                              S::Set1(0.00001f));
        S::Store(sizes + first, S::Select(flying, size, S::Load(sizes + first)));
        const F step =
            S::Mul(S::Mul(S::Load(speeds + first), S::Set1(frame.dt)), S::Set1(StarUnitsPerSecond));
        S::template StoreStride3<2>(p, S::Add(z, step), flying);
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

// Every entry moves sideways by its depth: x += f * shearX, y += f * shearY, f = -z / 256.
template <class S>
void Shear(float shearX, float shearY, float* positions, int cubes) {
    using F = typename S::F;
    constexpr int L = S::Lanes;
    const F byDepth = S::Set1(-0.00390625f);
    const F alongX = S::Set1(shearX);
    const F alongY = S::Set1(shearY);
    int first = 0;
    for (; first + L <= cubes; first += L) {
        float* p = positions + 3 * first;
        F x, y, z;
        S::LoadStride3(p, x, y, z);
        const F f = S::Mul(z, byDepth);
        S::template StoreStride3<1>(p, S::Add(y, S::Mul(f, alongY)));
        S::template StoreStride3<0>(p, S::Add(x, S::Mul(f, alongX)));
    }
    for (int c = first; c < cubes; ++c) {
        float* p = positions + 3 * c;
        const float f = p[2] * -0.00390625f;
        p[1] += f * shearY;
        p[0] += f * shearX;
    }
}

}  // namespace starfield_kernel
