/*
 * Checks the squid scene, which keeps an invisible white 40 by 40 by 40 lattice and each frame
 * shows the cubes near a set of arms starting at (0, 0, -100). A cube within 5 units of an arm
 * gets size 5 minus that distance and a reddish tint; every other cube shrinks and turns green.
 * Arm tips chase targets taken from the arm directions, the spin scales with an energy that decays
 * to a floor, and notes on instrument 1 raise the energy. SetUp runs Init then Enter on reset
 * arrays.
 */
#include "scenes/squid_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "scene_test_support.h"

namespace {

class SquidSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCubeArrays();
        scene = std::make_unique<SquidScene>();
        scene->Init();
        scene->Enter();
    }

    std::unique_ptr<SquidScene> scene;
};

TEST_F(SquidSceneTest, EnterFillsAnInvisibleWhiteLattice) {
    EXPECT_EQ(scene->cubeCount, 64000);
    for (int c = 0; c < SquidScene::LatticeCubes; ++c) {
        ASSERT_EQ(CubeSizes[c], 0.0f);
        for (int k = 0; k < 4; ++k) ASSERT_EQ(ColourOf(c)[k], 1.0f);
    }
    const Vec3 first = PositionOf(0);
    EXPECT_EQ(first.x, -40.0f);
    EXPECT_EQ(first.y, -40.0f);
    EXPECT_EQ(first.z, -140.0f);
    const Vec3 last = PositionOf(63999);
    EXPECT_EQ(last.x, 38.0f);
    EXPECT_EQ(last.z, -62.0f);
    EXPECT_EQ(CubeSizes[64000], 1.0f);  // past the lattice: untouched
}

TEST_F(SquidSceneTest, FirstFrameShowsOnlyCubesWithinReachOfTheArms) {
    scene->Update(0.0f);
    // The tips start on their targets and stay there: no division by zero.
    for (int a = 0; a < SquidScene::ArmCount; ++a) {
        // With zero time the targets equal the directions. Tips already on their targets must not
        // be stepped along a zero-length vector, which would divide by zero.
        EXPECT_EQ(scene->armTargets[a].x, scene->armDirections[a].x);  // no spin yet
        EXPECT_EQ(scene->armTargets[a].y, scene->armDirections[a].y);
        EXPECT_EQ(scene->armTargets[a].z, scene->armDirections[a].z);
        EXPECT_EQ(scene->armTips[a].x, scene->armDirections[a].x);
        EXPECT_EQ(scene->armTips[a].y, scene->armDirections[a].y);
        EXPECT_EQ(scene->armTips[a].z, scene->armDirections[a].z);
    }
    EXPECT_TRUE(AllArraysFinite());

    // Index 20 on each axis is (0, 0, -100), where every arm starts, so the distance is 0 and the
    // size is 5. Red is then (1 - 0.2 * 5) * 0.2 + 0.8 = 0.8.
    const int centre = LatticeIndex(20, 20, 20);  // on every arm
    EXPECT_EQ(CubeSizes[centre], 5.0f);
    EXPECT_FLOAT_EQ(ColourOf(centre)[0], 0.8f);
    const int onArm = LatticeIndex(20, 35, 20);  // (0, 30, 0): on arm 0
    EXPECT_NEAR(CubeSizes[onArm], 5.0f, 1e-4f);
    // An unreached cube of size 0 gets green 0.2 * 0 + 0.4 = 0.4, with red and blue at 0.
    const int far = LatticeIndex(39, 39, 39);
    EXPECT_EQ(CubeSizes[far], 0.0f);
    EXPECT_EQ(ColourOf(far)[0], 0.0f);
    EXPECT_FLOAT_EQ(ColourOf(far)[1], 0.4f);
    EXPECT_EQ(ColourOf(far)[2], 0.0f);
    EXPECT_EQ(ColourOf(far)[3], 1.0f);
}

TEST_F(SquidSceneTest, ReachIsStrictlyBelowFiveUnits) {
    // Arm 0 runs along y from the centre, so these points lie 5 and 4.5 units off it. At 5 the
    // cube is out; at 4.5 its size is 5 - 4.5 = 0.5.
    SetPosition(0, 5.0f, 20.0f, -100.0f);  // exactly 5 from arm 0, far from the rest
    SetPosition(1, 4.5f, 20.0f, -100.0f);
    scene->Update(0.0f);
    EXPECT_EQ(CubeSizes[0], 0.0f);
    EXPECT_FLOAT_EQ(ColourOf(0)[1], 0.4f);
    EXPECT_NEAR(CubeSizes[1], 0.5f, 1e-5f);
    EXPECT_NEAR(ColourOf(1)[0], (1.0f - 0.2f * 0.5f) * 0.2f + 0.8f, 1e-6f);
}

TEST_F(SquidSceneTest, UnreachedCubeShrinksOncePerArmAndKeepsTheLastArmsGreen) {
    const int far = LatticeIndex(39, 39, 39);
    CubeSizes[far] = 1.0f;
    const float dt = 0.1f;
    scene->Update(dt);
    float expected = 1.0f;
    // Each arm that misses the cube shrinks it by 0.5 * dt, so the loss is counted per arm. The
    // green written comes from the last arm's pass, 0.2 * size + 0.4.
    for (int a = 0; a < SquidScene::ArmCount; ++a) expected -= 0.5f * dt;
    EXPECT_EQ(CubeSizes[far], expected);
    EXPECT_EQ(ColourOf(far)[0], 0.0f);
    EXPECT_EQ(ColourOf(far)[1], 0.2f * expected + 0.4f);
    EXPECT_EQ(ColourOf(far)[2], 0.0f);
    for (int frame = 0; frame < 5; ++frame) scene->Update(dt);
    EXPECT_EQ(CubeSizes[far], 0.0f);  // never below 0
}

TEST_F(SquidSceneTest, TipsChaseTheirTargetsAtNinetyUnitsPerSecond) {
    const Vec3 start{0.0f, 40.0f, 30.0f};
    scene->armTips[0] = start;
    scene->Update(0.1f);
    const Vec3 target = scene->armTargets[0];
    const Vec3 tip = scene->armTips[0];
    const Vec3 moved{tip.x - start.x, tip.y - start.y, tip.z - start.z};
    const Vec3 wanted{target.x - start.x, target.y - start.y, target.z - start.z};
    const float step = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
    const float distance =
        std::sqrt(wanted.x * wanted.x + wanted.y * wanted.y + wanted.z * wanted.z);
    // Tips move 90 units per second straight at the target, which is 9 units in 0.1 s along the
    // unit vector from start to target.
    EXPECT_NEAR(step, 9.0f, 1e-4f);
    EXPECT_NEAR(moved.x / step, wanted.x / distance, 1e-5f);
    EXPECT_NEAR(moved.y / step, wanted.y / distance, 1e-5f);
    EXPECT_NEAR(moved.z / step, wanted.z / distance, 1e-5f);
}

TEST_F(SquidSceneTest, ArmWithNoLengthStaysPutWithoutNaN) {
    scene->armDirections[2] = Vec3{0.0f, 0.0f, 0.0f};
    scene->armTips[2] = Vec3{0.0f, 0.0f, 0.0f};
    scene->Update(0.1f);
    EXPECT_EQ(scene->armTips[2].x, 0.0f);
    EXPECT_EQ(scene->armTips[2].y, 0.0f);
    EXPECT_EQ(scene->armTips[2].z, 0.0f);
    EXPECT_TRUE(AllArraysFinite());
}

TEST_F(SquidSceneTest, EnergyFallsToItsFloorAndNotesRaiseIt) {
    // Energy falls 1 per second. The angles advance by 120 and 100 degrees per second times energy
    // times dt, so angleY gains 120 * 0.5 * 0.5 = 30.
    scene->Update(0.5f);
    EXPECT_FLOAT_EQ(scene->energy, 0.5f);
    EXPECT_FLOAT_EQ(scene->angleY, 120.0f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(scene->angleZ, 100.0f * 0.5f * 0.5f);

    scene->energy = 0.25f;
    scene->Update(0.1f);  // tested before the subtraction: ends below the floor
    EXPECT_FLOAT_EQ(scene->energy, 0.15f);
    // 0.15 is under the floor of 0.2, so this frame sets the energy to 0.2.
    scene->Update(0.1f);
    EXPECT_EQ(scene->energy, 0.2f);

    scene->OnMusicSync(0, 0, 0, 3);
    EXPECT_EQ(scene->energy, 0.2f);
    // Instrument 1 sets the energy to 2 rather than adding to it, so two notes still give 2.
    // Instrument 3 changed nothing.
    scene->OnMusicSync(0, 0, 0, 1);
    scene->OnMusicSync(0, 0, 0, 1);
    EXPECT_EQ(scene->energy, 2.0f);
}

TEST_F(SquidSceneTest, AnglesWrapOnceAbove360) {
    scene->angleY = 360.5f;
    scene->angleZ = 360.0f;
    scene->Update(0.0f);
    // A wrap subtracts 360 once and only above 360, so 360 itself stays.
    EXPECT_EQ(scene->angleY, 0.5f);
    EXPECT_EQ(scene->angleZ, 360.0f);
}

}  // namespace
