#pragma once
// LogoScene's cube loop, for one instruction set S: a vector of cubes at a
// time, each lane doing what SpringToTarget and the tint do for one cube, in
// the same order. The plain loop moves every cube first and tints them all
// after; each cube's tint reads only its own position, so one pass does both.
// Nearly every cube moves in every frame, so there is nothing to skip.
//
// Compiled once per instruction set: see scene_kernels_*.cpp.

#include "render/vector_sine.h"
#include "scenes/prefetch.h"
#include "scenes/scene_kernels.h"

namespace logo_kernel {

constexpr float SpringDeadZone = 20.0f;  // squared distance
constexpr float SpringStrength = 0.00002f;

// One cube, the plain way, for the few past the last whole vector.
// (A template like everything in the kernels, so each instruction set has its own copy.)
template <class S>
void OneCube(const LogoFrame& frame, const float* rest, float* velocity, float* position,
             float* colour, float* size) {
    const float* m = frame.rotation;
    if (!frame.settled) {
        position[0] = rest[0];
        position[1] = rest[1];
        position[2] = rest[2] - frame.depthOffset;
        colour[0] = 0.0f;
        colour[1] = 1.0f;
        colour[2] = 0.0f;
        return;
    }
    const float tx = m[0] * rest[0] + m[1] * rest[1] + m[2] * rest[2] + m[3];
    const float ty = m[4] * rest[0] + m[5] * rest[1] + m[6] * rest[2] + m[7];
    const float tz = m[8] * rest[0] + m[9] * rest[1] + m[10] * rest[2] + m[11] - frame.depthOffset;
    if (!(position[0] == tx && position[1] == ty && position[2] == tz)) {
        const float dx = tx - position[0];
        const float dy = ty - position[1];
        const float dz = tz - position[2];
        const float distanceSquared = dy * dy + dx * dx + dz * dz;
        if (!(distanceSquared <= SpringDeadZone)) {
            const float pull = std::sqrt(distanceSquared) * SpringStrength;
            velocity[0] += dx * pull * frame.dt;
            velocity[1] += dy * pull * frame.dt;
            velocity[2] += dz * pull * frame.dt;
            position[0] += velocity[0];
            position[1] += velocity[1];
            position[2] += velocity[2];
        }
    }
    const float x = position[0];
    const float y = position[1];
    const float z = position[2];
    const float v = (SinF(0.05f * z) + 1.0f) * 0.5f;
    colour[0] = 0.0f;
    colour[1] = v;
    colour[2] = v;
    const float depth = z - frame.depthOffset;
    *size = (depth * depth + y * y + x * x) * 0.00001f + frame.pulse;
}

template <class S>
struct Chase {
    using F = typename S::F;
    using M = typename S::M;
    static constexpr int L = S::Lanes;

    const LogoFrame& frame;
    const float* restPoints;
    float* velocities;
    float* positions;
    float* colours;
    float* sizes;
    int cubes;

    // The approach: the slab as it rests, pushed down -z, in plain green.
    [[gnu::always_inline]] void Approach(int first) const {
        F x, y, z;
        S::LoadStride3(restPoints + 3 * first, x, y, z);
        S::StoreStride3(positions + 3 * first, x, y, S::Sub(z, S::Set1(frame.depthOffset)));
        S::StoreRgb(colours + 4 * first, S::Set1(0.0f), S::Set1(1.0f), S::Set1(0.0f));
    }

    // Settled: the spring step toward the turned target, then tint and size.
    [[gnu::always_inline]] void Settled(int first, int ahead) const {
        prefetch::Ahead(restPoints, 3 * ahead, 3 * L, 3 * cubes);
        prefetch::Ahead(velocities, 3 * ahead, 3 * L, 3 * cubes);
        prefetch::Ahead(positions, 3 * ahead, 3 * L, 3 * cubes);
        prefetch::Ahead(colours, 4 * ahead, 4 * L, 4 * cubes);
        prefetch::Ahead(sizes, ahead, L, cubes);
        const float* m = frame.rotation;
        const F depthOffset = S::Set1(frame.depthOffset);
        F px, py, pz;
        S::LoadStride3(restPoints + 3 * first, px, py, pz);
        // The target: the rest point turned, then pushed down -z.
        const F tx = S::Add(S::Add(S::Add(S::Mul(S::Set1(m[0]), px), S::Mul(S::Set1(m[1]), py)),
                                   S::Mul(S::Set1(m[2]), pz)),
                            S::Set1(m[3]));
        const F ty = S::Add(S::Add(S::Add(S::Mul(S::Set1(m[4]), px), S::Mul(S::Set1(m[5]), py)),
                                   S::Mul(S::Set1(m[6]), pz)),
                            S::Set1(m[7]));
        const F tz =
            S::Sub(S::Add(S::Add(S::Add(S::Mul(S::Set1(m[8]), px), S::Mul(S::Set1(m[9]), py)),
                                 S::Mul(S::Set1(m[10]), pz)),
                          S::Set1(m[11])),
                   depthOffset);

        // The spring step: cubes on their target or within the dead zone stay.
        float* p = positions + 3 * first;
        F x, y, z;
        S::LoadStride3(p, x, y, z);
        const F dx = S::Sub(tx, x);
        const F dy = S::Sub(ty, y);
        const F dz = S::Sub(tz, z);
        const F distanceSquared = S::Add(S::Add(S::Mul(dy, dy), S::Mul(dx, dx)), S::Mul(dz, dz));
        const M onTarget = S::And(S::And(S::Equal(x, tx), S::Equal(y, ty)), S::Equal(z, tz));
        const M moving = S::AndNot(S::AndNot(S::AllLanes(), onTarget),
                                   S::LessEqual(distanceSquared, S::Set1(SpringDeadZone)));
        if (S::Any(moving)) {
            const F dt = S::Set1(frame.dt);
            const F pull = S::Mul(S::Sqrt(distanceSquared), S::Set1(SpringStrength));
            float* v = velocities + 3 * first;
            F vx, vy, vz;
            S::LoadStride3(v, vx, vy, vz);
            vx = S::AddWhere(moving, vx, S::Mul(S::Mul(dx, pull), dt));
            vy = S::AddWhere(moving, vy, S::Mul(S::Mul(dy, pull), dt));
            vz = S::AddWhere(moving, vz, S::Mul(S::Mul(dz, pull), dt));
            S::StoreStride3(v, vx, vy, vz);
            x = S::AddWhere(moving, x, vx);
            y = S::AddWhere(moving, y, vy);
            z = S::AddWhere(moving, z, vz);
            S::StoreStride3(p, x, y, z);
        }

        // Tint by depth and size by the distance from (0, 0, depthOffset), plus the pulse.
        const F band =
            S::Mul(S::Add(vector_sine::SinOfFloats<S>(S::Mul(S::Set1(0.05f), z)), S::Set1(1.0f)),
                   S::Set1(0.5f));
        S::StoreCyan(colours + 4 * first, band, S::AllLanes());
        const F depth = S::Sub(z, depthOffset);
        const F size =
            S::Add(S::Mul(S::Add(S::Add(S::Mul(depth, depth), S::Mul(y, y)), S::Mul(x, x)),
                          S::Set1(0.00001f)),
                   S::Set1(frame.pulse));
        S::Store(sizes + first, size);
    }

    void Run() const {
        constexpr int Ahead = 8 * L;  // cubes
        const int whole = cubes / L * L;
        if (!frame.settled) {
            for (int first = 0; first < whole; first += L) Approach(first);
        } else if (!prefetch::Backwards<Chase>()) {
            for (int first = 0; first < whole; first += L) Settled(first, first + Ahead);
        } else {
            for (int first = whole - L; first >= 0; first -= L) Settled(first, first - Ahead);
        }
        for (int c = whole; c < cubes; ++c) {
            OneCube<S>(frame, restPoints + 3 * c, velocities + 3 * c, positions + 3 * c,
                       colours + 4 * c, sizes + c);
        }
    }
};

template <class S>
void Cubes(const LogoFrame& frame, const float* restPoints, float* velocities, float* positions,
           float* colours, float* sizes, int cubes) {
    const Chase<S> chase{frame, restPoints, velocities, positions, colours, sizes, cubes};
    chase.Run();
}

}  // namespace logo_kernel
