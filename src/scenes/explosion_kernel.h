#pragma once
// ExplosionScene's fall, for one instruction set S: velocities and positions
// are both three floats per cube, so the loop walks them as flat float
// arrays, three vectors at a time (a whole number of cubes), and takes the
// gravity off every third float, the vertical velocities.
//
// Compiled once per instruction set: see scene_kernels_*.cpp.

#include "scenes/prefetch.h"
#include "scenes/scene_kernels.h"

namespace explosion_kernel {

struct VerticalLanes {
    float lane[48];  // 1 where float l of a run of 48 is a vertical component
};
constexpr VerticalLanes MakeVerticalLanes() {
    VerticalLanes v{};
    for (int l = 0; l < 48; ++l) v.lane[l] = l % 3 == 1 ? 1.0f : 0.0f;
    return v;
}
alignas(64) inline constexpr VerticalLanes verticalLanes = MakeVerticalLanes();

template <class S>
void Fall(float dt, float* velocities, float* positions, int cubes) {
    using F = typename S::F;
    using M = typename S::M;
    constexpr int L = S::Lanes;
    const F step = S::Set1(dt);
    const F gravity = S::Set1(20.0f * dt);
    const M vertical[3] = {S::FromPattern(verticalLanes.lane),
                           S::FromPattern(verticalLanes.lane + L),
                           S::FromPattern(verticalLanes.lane + 2 * L)};
    const int floats = 3 * cubes;
    int f = 0;
    constexpr int Ahead = 16 * 3 * L;  // floats
    for (; f + 3 * L <= floats; f += 3 * L) {
        prefetch::Ahead(velocities, f + Ahead, 3 * L, floats);
        prefetch::Ahead(positions, f + Ahead, 3 * L, floats);
        for (int part = 0; part < 3; ++part) {
            float* v = velocities + f + L * part;
            float* p = positions + f + L * part;
            const F old = S::Load(v);
            const F speed = S::Select(vertical[part], S::Sub(old, gravity), old);
            S::Store(v, speed);
            S::Store(p, S::Add(S::Load(p), S::Mul(speed, step)));
        }
    }
    for (int c = f / 3; c < cubes; ++c) {
        float* v = velocities + 3 * c;
        float* p = positions + 3 * c;
        v[1] -= 20.0f * dt;
        p[0] += v[0] * dt;
        p[1] += v[1] * dt;
        p[2] += v[2] * dt;
    }
}

}  // namespace explosion_kernel
