// LogoScene: shipped against reference, through the approach, the settling
// frame and the spinning chase.
#include <gtest/gtest.h>

#include <limits>

#include "differential_harness.h"
#include "reference_scenes.h"

namespace {

std::vector<FieldBytes> LogoFields(const LogoScene& s) {
    return {FIELD_BYTES(s, restPoints), FIELD_BYTES(s, pulse),    FIELD_BYTES(s, cellCount),
            FIELD_BYTES(s, velocities), FIELD_BYTES(s, angleZ),   FIELD_BYTES(s, angleY),
            FIELD_BYTES(s, angleX),     FIELD_BYTES(s, rotation), FIELD_BYTES(s, settled),
            FIELD_BYTES(s, depthOffset)};
}

float UnevenFrames(int frame) {
    const float lengths[] = {1.0f / 60.0f, 0.0f, 0.017f, 1.0f / 30.0f, 0.1f, 0.016f, 0.25f};
    return lengths[frame % 7];
}

// Puts cubes on their targets' neighbourhood edges and on odd values: exactly
// on the dead zone's edge is hard to hit, so the run also nudges positions,
// zeroes velocities and plants NaN, signed zeros and huge values.
bool DisturbEmblem(int frame) {
    if (frame % 6 != 5) return false;
    const float odd[] = {-0.0f, 0.0f, 1e-30f, 1e30f, std::numeric_limits<float>::quiet_NaN(), 4.0f};
    for (int n = 0; n < 24; ++n) {
        const int cube = (frame * 7919 + n * 2671) % LogoScene::CubeCapacity;
        float* p = &CubePositions[3 * cube];
        switch ((frame + n) % 4) {
            case 0:
                p[n % 3] += 0.5f;
                break;
            case 1:
                p[n % 3] = odd[(frame + n) % 6];
                break;
            case 2:
                CubeSizes[cube] = odd[n % 6];
                break;
            case 3:
                CubeColors[4 * cube + 3] = odd[n % 6];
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
