// The mask test as first written: six plane tests per lattice cube. The mask
// turns as in the scene itself.
#include "reference_scenes.h"
#include "render/cube_arrays.h"
#include "render/math_helpers.h"

namespace {
constexpr float CubeShrinkPerSecond = 6.0f;
constexpr float ShownSize = 2.0f;
}  // namespace

void ReferenceSpinningCube::Update(float dt) {
    Vec3 normals[6];
    Vec3 centres[6];
    TurnMask(dt, normals, centres);

    for (int i = 0; i < LatticeCubes; ++i) {
        const float* p = &CubePositions[3 * i];
        bool outside = false;
        for (int f = 0; f < 6; ++f) {
            const Vec3& n = normals[f];
            const Vec3& c = centres[f];
            const float d = (p[2] - c.z) * n.z + (p[1] - c.y) * n.y + n.x * (p[0] - c.x);
            if (d > 0.0f) {
                outside = true;
                break;
            }
        }
        if (outside) {
            CubeSizes[i] -= CubeShrinkPerSecond * dt;
            if (CubeSizes[i] < 0.0f) CubeSizes[i] = 0.0f;
        } else {
            CubeSizes[i] = ShownSize;
        }
    }
}
