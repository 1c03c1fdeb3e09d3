#include "scenes/spinning_cube.h"

#include "render/cube_arrays.h"
#include "scenes/scene_kernels.h"

namespace {
constexpr float MaskCentreZ = -100.0f;
constexpr float RestHalfSize = 10.0f;
constexpr float NoteHalfSize = 25.0f;
constexpr float ShrinkPerSecond = 50.0f;
constexpr float DegreesPerSecond = 50.0f;
constexpr float CubeShrinkPerSecond = 6.0f;
constexpr float ShownSize = 2.0f;
constexpr std::uintptr_t PulseInstrument = 1;

static_assert(SpinningCube::LatticeCubes <= MaxCubes);
}  // namespace

void SpinningCube::Init() {
    faceNormals[0] = Vec3{0.0f, 1.0f, 0.0f};
    faceNormals[1] = Vec3{1.0f, 0.0f, 0.0f};
    faceNormals[2] = Vec3{0.0f, -1.0f, 0.0f};
    faceNormals[3] = Vec3{-1.0f, 0.0f, 0.0f};
    faceNormals[4] = Vec3{0.0f, 0.0f, -1.0f};
    faceNormals[5] = Vec3{0.0f, 0.0f, 1.0f};
    halfSize = RestHalfSize;
    spacing = 2.0f;
    angleZ = 0.0f;
    angleY = 0.0f;
    angleX = 0.0f;
    cubeCount = LatticeCubes;
}

void SpinningCube::Enter() {
    const float s = spacing;
    const float halfExtent = 20.0f * s;
    // Red grows with the squared distance from the centre: 0 there, 2 at the far corner.
    const float inverse = 1.0f / (3.0f * (halfExtent * halfExtent));
    int i = 0;
    for (int ix = 0; ix < LatticeSide; ++ix) {
        for (int iy = 0; iy < LatticeSide; ++iy) {
            for (int iz = 0; iz < LatticeSide; ++iz, ++i) {
                const float x = static_cast<float>(ix - 20) * s;
                const float y = static_cast<float>(iy - 20) * s;
                const float z = static_cast<float>(iz - 20) * s;
                const float distanceSquared = z * z + x * x + y * y;
                CubeSizes[i] = 1.0f;
                float* colour = &CubeColors[4 * i];
                colour[0] = distanceSquared * inverse * 2.0f;
                colour[1] = 0.0f;
                colour[2] = 0.0f;
                colour[3] = 1.0f;
                float* position = &CubePositions[3 * i];
                position[0] = x;
                position[1] = y;
                position[2] = z + MaskCentreZ;
            }
        }
    }
}

void SpinningCube::TurnMask(float dt, Vec3 (&normals)[6], Vec3 (&centres)[6]) {
    halfSize -= ShrinkPerSecond * dt;
    if (halfSize < RestHalfSize) halfSize = RestHalfSize;

    angleY += DegreesPerSecond * dt;
    angleZ += DegreesPerSecond * dt;
    angleY = WrapDegrees(angleY);
    angleZ = WrapDegrees(angleZ);

    Matrix4 turn;
    turn.SetTransform(0.0f, 0.0f, 0.0f, angleZ, angleY, angleX);
    const float* m = turn.m;
    for (int f = 0; f < 6; ++f) {
        const Vec3& n = faceNormals[f];
        Vec3& normal = normals[f];
        normal = Vec3{m[0] * n.x + m[1] * n.y + m[2] * n.z + m[3],
                      m[4] * n.x + m[5] * n.y + m[6] * n.z + m[7],
                      m[8] * n.x + m[9] * n.y + m[10] * n.z + m[11]};
        centres[f] =
            Vec3{halfSize * normal.x, halfSize * normal.y, halfSize * normal.z + MaskCentreZ};
    }
}

void SpinningCube::Update(float dt) {
    SpinningCubeFrame frame;
    TurnMask(dt, frame.normals, frame.centres);
    frame.shrinkStep = CubeShrinkPerSecond * dt;
    frame.shownSize = ShownSize;
    // The lattice as Enter laid it out: nothing else writes these positions
    // while the scene is current, so the loop takes them from here.
    for (int t = 0; t < LatticeSide; ++t) {
        const float along = static_cast<float>(t - 20) * spacing;
        frame.latticeX[t] = along;
        frame.latticeY[t] = along;
        frame.latticeZ[t] = along + MaskCentreZ;
    }
    // A cube is outside at the first face with d > 0, with d = (z - Fz) Nz +
    // (y - Fy) Ny + Nx (x - Fx) for its position; outside cubes shrink, inside
    // ones (also those exactly on a face) take full size.
    ActiveKernels().spinningCubeSizes(frame, CubeSizes);
}

void SpinningCube::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t user) {
    // Set, not added: notes in quick succession do not stack.
    if (user == PulseInstrument) halfSize = NoteHalfSize;
}
