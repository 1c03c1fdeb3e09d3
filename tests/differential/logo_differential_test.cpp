// LogoScene: shipped against reference, through the approach, the settling
// frame and the spinning chase.
#include <gtest/gtest.h>

#include "differential_harness.h"
#include "frame_variations.h"
#include "reference_scenes.h"

namespace {

std::vector<FieldBytes> LogoFields(const LogoScene& s) {
    return {FIELD_BYTES(s, restPoints), FIELD_BYTES(s, pulse),    FIELD_BYTES(s, cellCount),
            FIELD_BYTES(s, velocities), FIELD_BYTES(s, angleZ),   FIELD_BYTES(s, angleY),
            FIELD_BYTES(s, angleX),     FIELD_BYTES(s, rotation), FIELD_BYTES(s, settled),
            FIELD_BYTES(s, depthOffset)};
}

// Puts cubes on their targets' neighbourhood edges and on odd values: exactly
// on the dead zone's edge is hard to hit, so the run also nudges positions,
// zeroes velocities and plants NaN, signed zeros and huge values.
bool DisturbEmblem(int frame) {
    if (frame % 6 != 5) return false;
    for (int n = 0; n < 24; ++n) {
        const int cube = PickedEntry(frame, n, LogoScene::CubeCapacity);
        float* p = &CubePositions[3 * cube];
        switch ((frame + n) % 4) {
            case 0:
                p[n % 3] += 0.5f;
                break;
            case 1:
                p[n % 3] = OddValues[(frame + n) % OddValueCount];
                break;
            case 2:
                CubeSizes[cube] = OddValues[n % OddValueCount];
                break;
            case 3:
                CubeColors[4 * cube + 3] = OddValues[n % OddValueCount];
                break;
        }
    }
    return true;
}

TEST(LogoDifferential, ShowFramesMatchTheReferenceOnEveryPath) {
    DifferentialRun<LogoScene, ReferenceLogoScene> run({{{1, 8}}}, LogoFields);
    EXPECT_EQ(run.Run({}), "");
    EXPECT_TRUE(run.ReferenceScene().settled);
}

TEST(LogoDifferential, UnevenFramesAndMovedCubesMatchTheReference) {
    DifferentialRun<LogoScene, ReferenceLogoScene> run({{{1, 8}}}, LogoFields);
    EXPECT_EQ(run.Run({400, UnevenFrames, DisturbEmblem}), "");
}

}  // namespace
