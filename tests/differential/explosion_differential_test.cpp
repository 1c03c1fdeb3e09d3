// ExplosionScene: shipped against reference, from what the creature left.
#include <gtest/gtest.h>

#include <memory>

#include "differential_harness.h"
#include "frame_variations.h"
#include "reference_scenes.h"

namespace {

// Compared byte for byte after Enter and after every frame.
std::vector<FieldBytes> ExplosionFields(const ExplosionScene& s) {
    return {FIELD_BYTES(s, velocities), FIELD_BYTES(s, spacing), FIELD_BYTES(s, burstSpeed)};
}

// Runs before either side's Init, so the explosion starts from the arrays a reference squid leaves
// after 90 frames of its script.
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

// Odd positions between frames: the fall moves whatever is there.
bool DisturbPositions(int frame) {
    // Every fifth frame, starting at frame 3.
    if (frame % 5 != 3) return false;
    for (int n = 0; n < 24; ++n) {
        // Only lattice cubes are touched.
        const int cube = PickedEntry(frame, n, ExplosionScene::LatticeCubes);
        // n % 3 picks the axis, so each of x, y and z gets odd values.
        CubePositions[3 * cube + n % 3] = OddValues[(frame + n) % OddValueCount];
    }
    return true;
}

TEST(ExplosionDifferential, ShowFramesMatchTheReferenceOnEveryPath) {
    DifferentialRun<ExplosionScene, ReferenceExplosionScene> run({}, ExplosionFields,
                                                                 CreatureFrames);
    EXPECT_EQ(run.Run({}), "");
}

TEST(ExplosionDifferential, UnevenFramesAndMovedCubesMatchTheReference) {
    DifferentialRun<ExplosionScene, ReferenceExplosionScene> run({}, ExplosionFields,
                                                                 CreatureFrames);
    // 400 frames of uneven lengths with positions moved between some of them.
    EXPECT_EQ(run.Run({400, UnevenFrames, DisturbPositions}), "");
}

}  // namespace
