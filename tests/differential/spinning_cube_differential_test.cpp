// SpinningCube: shipped against reference.
#include <gtest/gtest.h>

#include "differential_harness.h"
#include "frame_variations.h"
#include "reference_scenes.h"

namespace {

std::vector<FieldBytes> SpinningCubeFields(const SpinningCube& s) {
    return {FIELD_BYTES(s, faceNormals), FIELD_BYTES(s, halfSize), FIELD_BYTES(s, spacing),
            FIELD_BYTES(s, angleZ),      FIELD_BYTES(s, angleY),   FIELD_BYTES(s, angleX)};
}

// Sizes are the spinning cube's only output and also its input: odd ones
// between frames. (Its positions are the lattice's alone while it is current.)
bool DisturbSizes(int frame) {
    if (frame % 5 != 3) return false;
    for (int n = 0; n < 48; ++n) {
        CubeSizes[PickedEntry(frame, n, SpinningCube::LatticeCubes)] =
            OddValues[(frame + n) % OddValueCount];
    }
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

}  // namespace
