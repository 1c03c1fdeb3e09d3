// SpinningCube, SquidScene and ExplosionScene: shipped against reference.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "differential_harness.h"
#include "reference_scenes.h"

namespace {

std::vector<FieldBytes> SpinningCubeFields(const SpinningCube& s) {
    return {FIELD_BYTES(s, faceNormals), FIELD_BYTES(s, halfSize), FIELD_BYTES(s, spacing),
            FIELD_BYTES(s, angleZ),      FIELD_BYTES(s, angleY),   FIELD_BYTES(s, angleX)};
}

std::vector<FieldBytes> SquidFields(const SquidScene& s) {
    return {FIELD_BYTES(s, spacing),       FIELD_BYTES(s, bodyCentre), FIELD_BYTES(s, depthOffset),
            FIELD_BYTES(s, angleZ),        FIELD_BYTES(s, angleY),     FIELD_BYTES(s, energy),
            FIELD_BYTES(s, armDirections), FIELD_BYTES(s, armTargets), FIELD_BYTES(s, armTips)};
}

std::vector<FieldBytes> ExplosionFields(const ExplosionScene& s) {
    return {FIELD_BYTES(s, velocities), FIELD_BYTES(s, spacing), FIELD_BYTES(s, burstSpeed)};
}

// Frame lengths a real show produces besides 1/60: a stalled frame, a
// repeated timestamp (0) and a long hitch.
float UnevenFrames(int frame) {
    const float lengths[] = {1.0f / 60.0f, 0.0f, 0.017f, 1.0f / 30.0f, 0.1f, 0.016f, 0.25f};
    return lengths[frame % 7];
}

// Values that probe the loops' edges: signed zeros, tiny and huge sizes, NaN.
constexpr float Odd[] = {
    -0.0f, 0.0f, 1e-30f, -1.0f, 2.0f, 1e30f, std::numeric_limits<float>::quiet_NaN(), 7.5f};

// Moves and resizes a handful of cubes between frames, as another writer of
// the arrays might; the shipped loop must test them where they are.
bool DisturbLattice(int frame) {
    if (frame % 5 != 3) return false;
    for (int n = 0; n < 24; ++n) {
        const int cube = (frame * 7919 + n * 2671) % 64000;
        float* p = &CubePositions[3 * cube];
        switch ((frame + n) % 6) {
            case 0:
                p[0] += 0.75f;
                break;
            case 1:
                p[1] = -p[1];
                break;  // also turns +0 into -0
            case 2:
                p[2] -= 3.0f;
                break;
            case 3:
                CubeSizes[cube] = Odd[(frame + n) % 8];
                break;
            case 4:
                CubeColors[4 * cube + 1] = Odd[n % 8];
                break;
            case 5:
                break;  // left alone
        }
    }
    return true;
}

// Sizes are the spinning cube's only output and also its input: odd ones
// between frames. (Its positions are the lattice's alone while it is current.)
bool DisturbSizes(int frame) {
    if (frame % 5 != 3) return false;
    for (int n = 0; n < 48; ++n)
        CubeSizes[(frame * 7919 + n * 2671) % 64000] = Odd[(frame + n) % 8];
    return true;
}

TEST(SpinningCubeDifferential, ShowFramesMatchTheReferenceOnEveryPath) {
    DifferentialRun<SpinningCube, ReferenceSpinningCube> run({{{1, 8}}}, SpinningCubeFields);
    EXPECT_EQ(run.Run({}), "");
}

TEST(SpinningCubeDifferential, UnevenFramesAndOddSizesMatchTheReference) {
    DifferentialRun<SpinningCube, ReferenceSpinningCube> run({{{1, 8}}}, SpinningCubeFields);
    EXPECT_EQ(run.Run({400, UnevenFrames, DisturbSizes}), "");
}

TEST(SquidDifferential, ShowFramesMatchTheReferenceOnEveryPath) {
    DifferentialRun<SquidScene, ReferenceSquidScene> run({{{1, 8}}}, SquidFields);
    EXPECT_EQ(run.Run({}), "");
}

TEST(SquidDifferential, UnevenFramesAndMovedCubesMatchTheReference) {
    DifferentialRun<SquidScene, ReferenceSquidScene> run({{{1, 8}}}, SquidFields);
    EXPECT_EQ(run.Run({150, UnevenFrames, DisturbLattice}), "");
}

// The explosion takes over what the creature left.
void CreatureFrames() {
    const SceneScript script{{{1, 8}}};
    auto squid = std::make_unique<ReferenceSquidScene>();
    squid->Init();
    squid->Enter();
    for (int frame = 0; frame < 90; ++frame) {
        script.DeliverSyncs(*squid, frame);
        squid->Update(SceneScript::FrameSeconds);
    }
}

TEST(ExplosionDifferential, ShowFramesMatchTheReferenceOnEveryPath) {
    DifferentialRun<ExplosionScene, ReferenceExplosionScene> run({}, ExplosionFields,
                                                                 CreatureFrames);
    EXPECT_EQ(run.Run({}), "");
}

TEST(ExplosionDifferential, UnevenFramesAndMovedCubesMatchTheReference) {
    DifferentialRun<ExplosionScene, ReferenceExplosionScene> run({}, ExplosionFields,
                                                                 CreatureFrames);
    EXPECT_EQ(run.Run({400, UnevenFrames, DisturbLattice}), "");
}

}  // namespace
