// SeaScene and StarfieldScene: shipped against reference.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "differential_harness.h"
#include "reference_scenes.h"

namespace {

// Byte ranges compared after Enter and after every frame.
std::vector<FieldBytes> SeaFields(const SeaScene& s) {
    return {FIELD_BYTES(s, swell), FIELD_BYTES(s, waveSpeed), FIELD_BYTES(s, wavePhase)};
}

std::vector<FieldBytes> StarfieldFields(const StarfieldScene& s) {
    return {FIELD_BYTES(s, starSpeeds), FIELD_BYTES(s, creditScroll)};
}

// Cycles through seven lengths; frame 8 gives 8 % 7 = 1, a zero-length frame.
float UnevenFrames(int frame) {
    const float lengths[] = {1.0f / 60.0f, 0.0f, 0.017f, 1.0f / 30.0f, 0.1f, 0.016f, 0.25f};
    return lengths[frame % 7];
}

// This file's own probe list, which differs from OddValues in two entries.
constexpr float Odd[] = {
    -0.0f, 0.0f, 1e-30f, -1.0f, 0.5f, 1e30f, std::numeric_limits<float>::quiet_NaN(), 3.14159265f};

// Moves a handful of sea cubes off the grid (and some onto odd values);
// those take their own sine and cosine.
bool DisturbSea(int frame) {
    // Every fifth frame, starting at frame 2.
    if (frame % 5 != 2) return false;
    for (int n = 0; n < 24; ++n) {
        // Spread over every cube slot, not just the sea grid.
        const int cube = (frame * 7919 + n * 2671) % MaxCubes;
        float* p = &CubePositions[3 * cube];
        switch ((frame + n) % 5) {
            case 0:
                p[0] += 0.25f;
                break;
            case 1:
                p[2] = Odd[(frame + n) % 8];
                break;
            case 2:
                // Scaled values land far off the grid, including NaN and 1e32.
                p[0] = Odd[n % 8] * 100.0f;
                break;
            case 3:
                CubeColors[4 * cube + 3] = Odd[n % 8];
                break;  // alpha is never written
            case 4:
                // Far beyond the grid, where the sea's own sine and cosine see large arguments.
                p[0] = 1e9f;
                break;
        }
    }
    return true;
}

// Puts stars at the edges of the respawn test and on odd depths.
bool DisturbStars(int frame) {
    // Every fourth frame, starting at frame 1.
    if (frame % 4 != 1) return false;
    // 20 and values just above and below it, then signed zeros, a tiny value, NaN and far depths.
    const float depths[] = {
        20.0f,   20.000002f, 19.999998f, -0.0f,
        0.0f,    1e-30f,     -256.0f,    std::numeric_limits<float>::quiet_NaN(),
        5000.0f, -1e6f};
    for (int n = 0; n < 20; ++n) {
        // The range runs 40 entries past the stars, so some writes land on entries the stars do
        // not own.
        const int star = (frame * 977 + n * 1409) % (StarfieldScene::StarCount + 40);
        // Only depth (z) is written.
        CubePositions[3 * star + 2] = depths[(frame + n) % 10];
    }
    return true;
}

TEST(SeaDifferential, ShowFramesMatchTheReferenceOnEveryPath) {
    DifferentialRun<SeaScene, ReferenceSeaScene> run({{{8, 8}}}, SeaFields);
    EXPECT_EQ(run.Run({}), "");
}

// 400 frames, each of the five disturbances hitting some cubes on every disturbed frame.
TEST(SeaDifferential, UnevenFramesAndMovedCubesMatchTheReference) {
    DifferentialRun<SeaScene, ReferenceSeaScene> run({{{8, 8}}}, SeaFields);
    EXPECT_EQ(run.Run({400, UnevenFrames, DisturbSea}), "");
}

TEST(StarfieldDifferential, ShowFramesMatchTheReferenceOnEveryPath) {
    DifferentialRun<StarfieldScene, ReferenceStarfieldScene> run({{{2, 8}, {5, 12}}},
                                                                 StarfieldFields);
    EXPECT_EQ(run.Run({}), "");
}

TEST(StarfieldDifferential, UnevenFramesAndOddDepthsMatchTheReference) {
    DifferentialRun<StarfieldScene, ReferenceStarfieldScene> run({{{2, 8}, {5, 12}}},
                                                                 StarfieldFields);
    // 600 frames, long enough for many disturbed frames and several respawns.
    EXPECT_EQ(run.Run({600, UnevenFrames, DisturbStars}), "");
}

}  // namespace
