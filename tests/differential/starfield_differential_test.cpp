// StarfieldScene: shipped against reference, the shear over all 65,536
// entries included.
#include <gtest/gtest.h>

#include <limits>

#include "differential_harness.h"
#include "frame_variations.h"
#include "reference_scenes.h"

namespace {

// Star speeds and the credit scroll are compared alongside the arrays.
std::vector<FieldBytes> StarfieldFields(const StarfieldScene& s) {
    return {FIELD_BYTES(s, starSpeeds), FIELD_BYTES(s, creditScroll)};
}

// Puts stars at the edges of the respawn test and on odd depths.
bool DisturbStars(int frame) {
    // Every fourth frame, starting at frame 1.
    if (frame % 4 != 1) return false;
    const float depths[] = {
        20.0f,   20.000002f, 19.999998f, -0.0f,
        0.0f,    1e-30f,     -256.0f,    std::numeric_limits<float>::quiet_NaN(),
        5000.0f, -1e6f};
    for (int n = 0; n < 20; ++n) {
        // The count reaches 40 entries past the stars, so some writes fall outside them.
        const int star = PickedEntry(frame, n, StarfieldScene::StarCount + 40);
        // Depth alone changes, which is what the respawn test reads.
        CubePositions[3 * star + 2] = depths[(frame + n) % 10];
    }
    return true;
}

// The script's two entries reach both sides at the same frames.
TEST(StarfieldDifferential, ShowFramesMatchTheReferenceOnEveryPath) {
    DifferentialRun<StarfieldScene, ReferenceStarfieldScene> run({{{2, 8}, {5, 12}}},
                                                                 StarfieldFields);
    EXPECT_EQ(run.Run({}), "");
}

TEST(StarfieldDifferential, UnevenFramesAndOddDepthsMatchTheReference) {
    DifferentialRun<StarfieldScene, ReferenceStarfieldScene> run({{{2, 8}, {5, 12}}},
                                                                 StarfieldFields);
    // 600 uneven frames with depths set around the respawn edge and on odd values.
    EXPECT_EQ(run.Run({600, UnevenFrames, DisturbStars}), "");
}

}  // namespace
