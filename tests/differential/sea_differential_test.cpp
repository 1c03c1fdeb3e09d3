// SeaScene: shipped against reference.
#include <gtest/gtest.h>

#include "differential_harness.h"
#include "frame_variations.h"
#include "reference_scenes.h"

namespace {

std::vector<FieldBytes> SeaFields(const SeaScene& s) {
    return {FIELD_BYTES(s, swell), FIELD_BYTES(s, waveSpeed), FIELD_BYTES(s, wavePhase)};
}

// Moves a handful of sea cubes off the grid (some far off, some onto odd
// values); those take their own sine and cosine. Alpha, never written by the
// sea, gets odd values too.
bool DisturbSea(int frame) {
    if (frame % 5 != 2) return false;
    for (int n = 0; n < 24; ++n) {
        const int cube = PickedEntry(frame, n, MaxCubes);
        float* p = &CubePositions[3 * cube];
        switch ((frame + n) % 5) {
            case 0:
                p[0] += 0.25f;
                break;
            case 1:
                p[2] = OddValues[(frame + n) % OddValueCount];
                break;
            case 2:
                p[0] = OddValues[n % OddValueCount] * 100.0f;
                break;
            case 3:
                CubeColors[4 * cube + 3] = OddValues[n % OddValueCount];
                break;
            case 4:
                p[0] = 1e9f;
                break;
        }
    }
    return true;
}

TEST(SeaDifferential, ShowFramesMatchTheReferenceOnEveryPath) {
    DifferentialRun<SeaScene, ReferenceSeaScene> run({{{8, 8}}}, SeaFields);
    EXPECT_EQ(run.Run({}), "");
}

TEST(SeaDifferential, UnevenFramesAndMovedCubesMatchTheReference) {
    DifferentialRun<SeaScene, ReferenceSeaScene> run({{{8, 8}}}, SeaFields);
    EXPECT_EQ(run.Run({400, UnevenFrames, DisturbSea}), "");
}

}  // namespace
