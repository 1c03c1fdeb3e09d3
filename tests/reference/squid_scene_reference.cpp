// The creature as first written: every cube against every segment of every
// arm until one reaches it. The arms move as in the scene itself.
#include <cmath>

#include "reference_scenes.h"
#include "render/cube_arrays.h"
#include "render/math_helpers.h"

namespace {
constexpr float ArmReach = 5.0f;
constexpr float ReachSquared = ArmReach * ArmReach;
constexpr float FarAway = 500000.0f;
}  // namespace

void ReferenceSquidScene::Update(float dt) {
    Vec3 samples[ArmCount][SamplesPerArm];
    MoveArms(dt, samples);

    // Each cube's position is shifted by depthOffset in z, then tested against the arms in arm
    // order; the first arm that reaches it decides its size and colour.
    for (int c = 0; c < LatticeCubes; ++c) {
        const float* position = &CubePositions[3 * c];
        const Vec3 q{position[0], position[1], position[2] + depthOffset};
        float* colour = &CubeColors[4 * c];
        float& size = CubeSizes[c];
        for (int a = 0; a < ArmCount; ++a) {
            // best starts at FarAway, so an arm reaches the cube only when some segment is within
            // ArmReach. The minimum over consecutive sample pairs is the squared distance to that
            // arm's polyline.
            float best = FarAway;
            for (int s = 0; s + 1 < SamplesPerArm; ++s) {
                const float d = SegmentDistanceSquared(q, samples[a][s], samples[a][s + 1]);
                if (d < best) best = d;
            }
            // Reached: for example, best 9 gives size 5 - 3 = 2 and grey (1 - 0.4) * 0.2 + 0.8 =
            // 0.92; the break leaves later arms unchecked.
            if (best < ReachSquared) {
                size = ArmReach - std::sqrt(best);
                const float grey = (1.0f - 0.2f * size) * 0.2f + 0.8f;
                colour[0] = colour[1] = colour[2] = grey;
                break;
            }
            // Each arm that misses shrinks the cube again, so a cube no arm reaches loses 0.5 * dt
            // once per arm per frame, never below zero, and its green follows its size.
            size -= 0.5f * dt;
            if (size < 0.0f) size = 0.0f;
            colour[0] = 0.0f;
            colour[1] = 0.2f * size + 0.4f;
            colour[2] = 0.0f;
        }
    }
}
