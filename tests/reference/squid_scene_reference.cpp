// The creature as first written: every cube against every segment of every
// arm until one reaches it.
#include <cmath>

#include "reference_scenes.h"
#include "render/cube_arrays.h"
#include "render/math_helpers.h"

namespace {
constexpr float RestEnergy = 0.2f;
constexpr float TipSpeed = 90.0f;
constexpr float ArmReach = 5.0f;
constexpr float ReachSquared = ArmReach * ArmReach;
constexpr float FarAway = 500000.0f;
constexpr int SamplesPerArm = 4;
}  // namespace

void ReferenceSquidScene::Update(float dt) {
    if (energy > RestEnergy) {
        energy -= dt;
    } else {
        energy = RestEnergy;
    }

    const float e = energy * dt;
    angleY += 120.0f * e;
    angleZ += 100.0f * e;
    angleY = WrapDegrees(angleY);
    angleZ = WrapDegrees(angleZ);

    Matrix4 spin;
    spin.SetTransform(0.0f, 0.0f, 0.0f, angleZ, angleY, 0.0f);
    const float* m = spin.m;

    Vec3 samples[ArmCount][SamplesPerArm];
    for (int a = 0; a < ArmCount; ++a) {
        const Vec3& d = armDirections[a];
        Vec3& target = armTargets[a];
        target = Vec3{(m[0] * d.x + m[1] * d.y + m[2] * d.z + m[3]) + bodyCentre.x,
                      (m[4] * d.x + m[5] * d.y + m[6] * d.z + m[7]) + bodyCentre.y,
                      (m[8] * d.x + m[9] * d.y + m[10] * d.z + m[11]) + bodyCentre.z};

        Vec3& tip = armTips[a];
        const Vec3 towards{target.x - tip.x, target.y - tip.y, target.z - tip.z};
        float length =
            std::sqrt(towards.x * towards.x + towards.y * towards.y + towards.z * towards.z);
        if (length == 0.0f) length = 1.0f;
        const float inverseLength = 1.0f / length;
        tip.x += towards.x * inverseLength * dt * TipSpeed;
        tip.y += towards.y * inverseLength * dt * TipSpeed;
        tip.z += towards.z * inverseLength * dt * TipSpeed;

        for (int s = 0; s < SamplesPerArm; ++s) {
            QuadraticBezier(samples[a][s], bodyCentre, target, tip,
                            static_cast<float>(s) * 0.33333334f);
        }
    }

    for (int c = 0; c < LatticeCubes; ++c) {
        const float* position = &CubePositions[3 * c];
        const Vec3 q{position[0], position[1], position[2] + depthOffset};
        float* colour = &CubeColors[4 * c];
        float& size = CubeSizes[c];
        for (int a = 0; a < ArmCount; ++a) {
            float best = FarAway;
            for (int s = 0; s + 1 < SamplesPerArm; ++s) {
                const float d = SegmentDistanceSquared(q, samples[a][s], samples[a][s + 1]);
                if (d < best) best = d;
            }
            if (best < ReachSquared) {
                size = ArmReach - std::sqrt(best);
                const float grey = (1.0f - 0.2f * size) * 0.2f + 0.8f;
                colour[0] = colour[1] = colour[2] = grey;
                break;
            }
            size -= 0.5f * dt;
            if (size < 0.0f) size = 0.0f;
            colour[0] = 0.0f;
            colour[1] = 0.2f * size + 0.4f;
            colour[2] = 0.0f;
        }
    }
}
