// The mask test as first written: six plane tests per lattice cube.
#include "reference_scenes.h"
#include "render/cube_arrays.h"
#include "render/math_helpers.h"

namespace {
constexpr float MaskCentreZ = -100.0f;
constexpr float RestHalfSize = 10.0f;
constexpr float ShrinkPerSecond = 50.0f;
constexpr float DegreesPerSecond = 50.0f;
constexpr float CubeShrinkPerSecond = 6.0f;
constexpr float ShownSize = 2.0f;
}  // namespace

void ReferenceSpinningCube::Update(float dt) {
    halfSize -= ShrinkPerSecond * dt;
    if (halfSize < RestHalfSize) halfSize = RestHalfSize;

    angleY += DegreesPerSecond * dt;
    angleZ += DegreesPerSecond * dt;
    angleY = WrapDegrees(angleY);
    angleZ = WrapDegrees(angleZ);

    Matrix4 turn;
    turn.SetTransform(0.0f, 0.0f, 0.0f, angleZ, angleY, angleX);
    const float* m = turn.m;

    Vec3 normals[6];
    Vec3 centres[6];
    for (int f = 0; f < 6; ++f) {
        const Vec3& n = faceNormals[f];
        normals[f] = Vec3{m[0] * n.x + m[1] * n.y + m[2] * n.z + m[3],
                          m[4] * n.x + m[5] * n.y + m[6] * n.z + m[7],
                          m[8] * n.x + m[9] * n.y + m[10] * n.z + m[11]};
        centres[f] = Vec3{halfSize * normals[f].x, halfSize * normals[f].y,
                          halfSize * normals[f].z + MaskCentreZ};
    }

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
