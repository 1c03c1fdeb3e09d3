// SquidScene: shipped against reference.
#include <gtest/gtest.h>

#include "differential_harness.h"
#include "frame_variations.h"
#include "reference_scenes.h"

namespace {

std::vector<FieldBytes> SquidFields(const SquidScene& s) {
    return {FIELD_BYTES(s, spacing),       FIELD_BYTES(s, bodyCentre), FIELD_BYTES(s, depthOffset),
            FIELD_BYTES(s, angleZ),        FIELD_BYTES(s, angleY),     FIELD_BYTES(s, energy),
            FIELD_BYTES(s, armDirections), FIELD_BYTES(s, armTargets), FIELD_BYTES(s, armTips)};
}

// Moves, resizes and recolours a handful of cubes between frames, as another
// writer of the arrays might; the shipped loop must measure them where they are.
bool DisturbLattice(int frame) {
    if (frame % 5 != 3) return false;
    for (int n = 0; n < 24; ++n) {
        const int cube = PickedEntry(frame, n, SquidScene::LatticeCubes);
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
                CubeSizes[cube] = OddValues[(frame + n) % OddValueCount];
                break;
            case 4:
                CubeColors[4 * cube + 1] = OddValues[n % OddValueCount];
                break;
            case 5:
                break;  // left alone
        }
    }
    return true;
}

TEST(SquidDifferential, ShowFramesMatchTheReferenceOnEveryPath) {
    DifferentialRun<SquidScene, ReferenceSquidScene> run({{{1, 8}}}, SquidFields);
    EXPECT_EQ(run.Run({}), "");
}

TEST(SquidDifferential, UnevenFramesAndMovedCubesMatchTheReference) {
    DifferentialRun<SquidScene, ReferenceSquidScene> run({{{1, 8}}}, SquidFields);
    EXPECT_EQ(run.Run({150, UnevenFrames, DisturbLattice}), "");
}

}  // namespace
