// The fall as first written: one cube at a time.
#include "reference_scenes.h"
#include "render/cube_arrays.h"

namespace {
constexpr float Gravity = 20.0f;
}  // namespace

void ReferenceExplosionScene::Update(float dt) {
    for (int c = 0; c < LatticeCubes; ++c) {
        Vec3& v = velocities[c];
        float* p = &CubePositions[3 * c];
        v.y -= Gravity * dt;
        p[0] += v.x * dt;
        p[1] += v.y * dt;
        p[2] += v.z * dt;
    }
}
