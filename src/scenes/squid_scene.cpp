#include "scenes/squid_scene.h"

#include <cmath>

#include "render/cube_arrays.h"
#include "scenes/scene_kernels.h"

namespace {
constexpr std::uintptr_t SpinInstrument = 1;
constexpr float RestEnergy = 0.2f;
constexpr float NoteEnergy = 2.0f;
constexpr float TipSpeed = 90.0f;
constexpr float ArmReach = 5.0f;
// A segment's box is grown by more than the reach: a cube outside it is out
// of reach by at least half a unit, far more than rounding can take back.
constexpr float PruneMargin = ArmReach + 0.5f;

// Within the range where that half unit holds (and finite).
bool Near(const Vec3& v) {
    constexpr float Limit = 10000.0f;
    return std::fabs(v.x) < Limit && std::fabs(v.y) < Limit && std::fabs(v.z) < Limit;
}

static_assert(SquidScene::LatticeCubes <= MaxCubes);
}  // namespace

void SquidScene::Init() {
    spacing = 2.0f;
    bodyCentre = Vec3{0.0f, 0.0f, 0.0f};
    depthOffset = 100.0f;
    angleZ = 0.0f;
    angleY = 0.0f;
    energy = 1.0f;
    const Vec3 directions[ArmCount] = {{0.0f, 40.0f, 0.0f}, {0.0f, -40.0f, 0.0f},
                                       {40.0f, 0.0f, 0.0f}, {-40.0f, 0.0f, 0.0f},
                                       {0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, -40.0f}};
    for (int a = 0; a < ArmCount; ++a) {
        armDirections[a] = directions[a];
        armTargets[a] = Vec3{0.0f, 0.0f, 0.0f};
        armTips[a] = directions[a];
    }
    cubeCount = LatticeCubes;
}

void SquidScene::Enter() {
    int c = 0;
    for (int i = 0; i < LatticeSide; ++i) {
        for (int j = 0; j < LatticeSide; ++j) {
            for (int k = 0; k < LatticeSide; ++k, ++c) {
                float* position = &CubePositions[3 * c];
                position[0] = spacing * static_cast<float>(i - 20);
                position[1] = spacing * static_cast<float>(j - 20);
                position[2] = spacing * static_cast<float>(k - 20) - depthOffset;
                CubeSizes[c] = 0.0f;
                float* colour = &CubeColors[4 * c];
                colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;
            }
        }
    }
}

void SquidScene::MoveArms(float dt, Vec3 (&samples)[ArmCount][SamplesPerArm]) {
    // The test comes before the subtraction, so energy may end a frame just
    // under the floor; the next frame puts it back.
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

    for (int a = 0; a < ArmCount; ++a) {
        const Vec3& d = armDirections[a];
        Vec3& target = armTargets[a];
        target = Vec3{(m[0] * d.x + m[1] * d.y + m[2] * d.z + m[3]) + bodyCentre.x,
                      (m[4] * d.x + m[5] * d.y + m[6] * d.z + m[7]) + bodyCentre.y,
                      (m[8] * d.x + m[9] * d.y + m[10] * d.z + m[11]) + bodyCentre.z};

        // The tip runs straight at its target at a fixed speed; a tip already
        // there has no direction and stays.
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
}

void SquidScene::Update(float dt) {
    Vec3 samples[ArmCount][SamplesPerArm];
    MoveArms(dt, samples);

    // Every cube against the arms in order: the first arm within reach sizes
    // it 5 - distance and greys it; each arm before that (all six when none
    // reaches) shrinks it and turns it green.
    SquidFrame frame;
    frame.prune = true;
    for (int a = 0; a < ArmCount; ++a) {
        for (int s = 0; s + 1 < SamplesPerArm; ++s) {
            SquidSegment& segment = frame.segments[3 * a + s];
            const Vec3& start = samples[a][s];
            const Vec3& end = samples[a][s + 1];
            segment.start = start;
            segment.end = end;
            const Vec3& d = segment.delta = Vec3{end.x - start.x, end.y - start.y, end.z - start.z};
            segment.inverseLength2 = 1.0f / (d.x * d.x + d.y * d.y + d.z * d.z);
            segment.boxLow = Vec3{std::fmin(start.x, end.x) - PruneMargin,
                                  std::fmin(start.y, end.y) - PruneMargin,
                                  std::fmin(start.z, end.z) - PruneMargin};
            segment.boxHigh = Vec3{std::fmax(start.x, end.x) + PruneMargin,
                                   std::fmax(start.y, end.y) + PruneMargin,
                                   std::fmax(start.z, end.z) + PruneMargin};
            frame.prune = frame.prune && Near(start) && Near(end);
        }
    }
    frame.depthOffset = depthOffset;
    frame.shrinkStep = 0.5f * dt;
    for (int t = 0; t < LatticeSide; ++t) {
        const float along = spacing * static_cast<float>(t - 20);
        frame.latticeX[t] = along;
        frame.latticeY[t] = along;
        frame.latticeZ[t] = along - depthOffset;
        frame.reachZ[t] = frame.latticeZ[t] + depthOffset;
        frame.prune = frame.prune && Near(Vec3{along, along, frame.reachZ[t]});
    }
    ActiveKernels().squidCubes(frame, CubePositions, CubeSizes, CubeColors);
}

void SquidScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t user) {
    if (user == SpinInstrument) energy = NoteEnergy;
}
