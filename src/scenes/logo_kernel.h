#pragma once
// LogoScene's cube loop, for one instruction set S: a vector of cubes at a
// time, each lane doing what SpringToTarget and the tint do for one cube, in
// the same order. Nearly every cube moves in every frame, so there is nothing
// to skip; the work is cut instead:
// - the rest points come from the cells' (x, y) pairs, shared by four cubes,
//   and the layers' depths, whose turned terms m2 z are the same every vector;
// - the plain code's test for a cube exactly on its target is left out: such
//   a cube is at distance 0, inside the dead zone, and stays either way;
// - each cube's tint reads only its own position, so the cubes go in chunks:
//   the spring pass moves and sizes a chunk, leaving the tint's sine
//   arguments behind, and the tint pass then takes those sines back to back,
//   where their long chains of arithmetic overlap.
//
// Compiled once per instruction set: see scene_kernels_*.cpp.

#include "render/vector_sine.h"
#include "scenes/prefetch.h"
#include "scenes/scene_kernels.h"

namespace logo_kernel {

constexpr float SpringDeadZone = 20.0f;  // squared distance
constexpr float SpringStrength = 0.00002f;
constexpr float TintScale = 0.05f;  // of the depth, in the tint's sine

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
    const float v = (SinF(TintScale * z) + 1.0f) * 0.5f;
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
    static_assert(L % 4 == 0, "a vector holds whole cells");
    static constexpr int Chunk = 8 * L;  // cubes per spring pass and tint pass
    static constexpr int Ahead = 8 * L;  // cubes ahead whose lines are asked for

    const LogoFrame& frame;
    const float* cellPoints;
    float* velocities;
    float* positions;
    float* colours;
    float* sizes;
    int cubes;
    // Lane l of a vector holds a cube of layer l % 4: its rest depth, and the
    // terms m2 z, m6 z, m10 z of its turned target, alike for every vector.
    alignas(64) float layerDepth[L];
    alignas(64) float turnedDepth[3][L];

    Chase(const LogoFrame& f, const float* cells, float* v, float* p, float* c, float* s, int n)
        : frame(f), cellPoints(cells), velocities(v), positions(p), colours(c), sizes(s), cubes(n) {
        for (int l = 0; l < L; ++l) {
            layerDepth[l] = LogoLayerDepths[l % 4];
            for (int row = 0; row < 3; ++row) {
                turnedDepth[row][l] = frame.rotation[4 * row + 2] * layerDepth[l];
            }
        }
    }

    // The approach: the slab as it rests, pushed down -z, in plain green.
    [[gnu::always_inline]] void Approach(int first) const {
        F x, y;
        S::LoadPairsByFour(cellPoints + first / 2, x, y);
        S::StoreStride3(positions + 3 * first, x, y,
                        S::Sub(S::Load(layerDepth), S::Set1(frame.depthOffset)));
        S::StoreRgb(colours + 4 * first, S::Set1(0.0f), S::Set1(1.0f), S::Set1(0.0f));
    }

    // Settled: the spring step toward the turned target and the size; the
    // tint's sine argument goes to `band` for the tint pass.
    [[gnu::always_inline]] void Spring(int first, int ahead, float* band) const {
        const float* m = frame.rotation;
        const F depthOffset = S::Set1(frame.depthOffset);
        F px, py;
        S::LoadPairsByFour(cellPoints + first / 2, px, py);
        // The target: the rest point turned, then pushed down -z.
        const F tx = S::Add(S::Add(S::Add(S::Mul(S::Set1(m[0]), px), S::Mul(S::Set1(m[1]), py)),
                                   S::Load(turnedDepth[0])),
                            S::Set1(m[3]));
        const F ty = S::Add(S::Add(S::Add(S::Mul(S::Set1(m[4]), px), S::Mul(S::Set1(m[5]), py)),
                                   S::Load(turnedDepth[1])),
                            S::Set1(m[7]));
        const F tz =
            S::Sub(S::Add(S::Add(S::Add(S::Mul(S::Set1(m[8]), px), S::Mul(S::Set1(m[9]), py)),
                                 S::Load(turnedDepth[2])),
                          S::Set1(m[11])),
                   depthOffset);

        // The spring step: cubes within the dead zone stay.
        float* p = positions + 3 * first;
        F x, y, z;
        S::LoadStride3(p, x, y, z);
        const F dx = S::Sub(tx, x);
        const F dy = S::Sub(ty, y);
        const F dz = S::Sub(tz, z);
        const F distanceSquared = S::Add(S::Add(S::Mul(dy, dy), S::Mul(dx, dx)), S::Mul(dz, dz));
        const M moving =
            S::AndNot(S::AllLanes(), S::LessEqual(distanceSquared, S::Set1(SpringDeadZone)));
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

        // The size by the distance from (0, 0, depthOffset), plus the pulse.
        const F depth = S::Sub(z, depthOffset);
        const F size =
            S::Add(S::Mul(S::Add(S::Add(S::Mul(depth, depth), S::Mul(y, y)), S::Mul(x, x)),
                          S::Set1(0.00001f)),
                   S::Set1(frame.pulse));
        S::Store(sizes + first, size);
        S::Store(band, S::Mul(S::Set1(TintScale), z));
    }

    // The tint by depth, from the sine argument the spring pass left.
    [[gnu::always_inline]] void Tint(int first, const float* band) const {
        const F v = S::Mul(S::Add(vector_sine::SinOfFloats<S>(S::Load(band)), S::Set1(1.0f)),
                           S::Set1(0.5f));
        S::StoreCyan(colours + 4 * first, v, S::AllLanes());
    }

    void Run() const {
        const int whole = cubes / L * L;
        alignas(64) float bands[Chunk];
        if (!frame.settled) {
            for (int first = 0; first < whole; first += L) Approach(first);
        } else if (!prefetch::Backwards<Chase>()) {
            for (int start = 0; start < whole; start += Chunk) {
                const int end = start + Chunk < whole ? start + Chunk : whole;
                for (int first = start; first < end; first += L) {
                    Spring(first, first + Ahead, bands + (first - start));
                }
                for (int first = start; first < end; first += L) {
                    Tint(first, bands + (first - start));
                }
            }
        } else {
            for (int end = whole; end > 0; end -= Chunk) {
                const int start = end - Chunk > 0 ? end - Chunk : 0;
                for (int first = end - L; first >= start; first -= L) {
                    Spring(first, first - Ahead, bands + (first - start));
                }
                for (int first = end - L; first >= start; first -= L) {
                    Tint(first, bands + (first - start));
                }
            }
        }
        for (int c = whole; c < cubes; ++c) {
            const float rest[3] = {cellPoints[2 * (c / 4)], cellPoints[2 * (c / 4) + 1],
                                   LogoLayerDepths[c % 4]};
            OneCube<S>(frame, rest, velocities + 3 * c, positions + 3 * c, colours + 4 * c,
                       sizes + c);
        }
    }
};

template <class S>
void Cubes(const LogoFrame& frame, const float* cellPoints, float* velocities, float* positions,
           float* colours, float* sizes, int cubes) {
    const Chase<S> chase(frame, cellPoints, velocities, positions, colours, sizes, cubes);
    chase.Run();
}

}  // namespace logo_kernel
