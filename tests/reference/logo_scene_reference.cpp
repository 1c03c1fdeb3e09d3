// The emblem as first written: every cube's target, spring step, tint and
// size one cube at a time. The spring step is the scene's own plain
// SpringToTarget, which the shipped loop does not call; the approach, the
// turn and the pulse are the scene's own too.
#include "reference_scenes.h"
#include "render/cube_arrays.h"

void ReferenceLogoScene::Update(float dt) {
    ApproachAndTurn(dt);

    const int cubes = static_cast<int>(4 * cellCount);
    const float* m = rotation.m;
    for (int i = 0; i < cubes; ++i) {
        const Vec3& p = restPoints[i];
        if (settled) {
            const float tx = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
            const float ty = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7];
            const float tz = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11] - depthOffset;
            SpringToTarget(tx, ty, tz, i, dt);
        } else {
            float* position = &CubePositions[3 * i];
            position[0] = p.x;
            position[1] = p.y;
            position[2] = p.z - depthOffset;
        }
    }

    for (int i = 0; i < cubes; ++i) {
        const float* position = &CubePositions[3 * i];
        float* color = &CubeColors[4 * i];
        if (settled) {
            const float x = position[0];
            const float y = position[1];
            const float z = position[2];
            const float v = (SinF(0.05f * z) + 1.0f) * 0.5f;
            color[0] = 0.0f;
            color[1] = v;
            color[2] = v;
            const float depth = z - depthOffset;
            CubeSizes[i] = (depth * depth + y * y + x * x) * 0.00001f + pulse;
        } else {
            color[0] = 0.0f;
            color[1] = 1.0f;
            color[2] = 0.0f;
        }
    }

    DecayPulse(dt);
}
