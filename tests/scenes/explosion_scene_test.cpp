/*
 * Checks the explosion scene built over a 40 by 40 by 40 lattice of 64,000 cubes. Init comes
 * first, then Enter fills one velocity per lattice cell, and Update then moves only positions.
 * Each test starts from cleared cube arrays and a fresh scene, and reads the shared CubePositions,
 * CubeSizes and CubeColors arrays directly.
 */
#include "scenes/explosion_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "scene_test_support.h"

namespace {

class ExplosionSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCubeArrays();
        scene = std::make_unique<ExplosionScene>();
        scene->Init();
    }

    std::unique_ptr<ExplosionScene> scene;
};

TEST_F(ExplosionSceneTest, VelocitiesPointInwardAndUpFromTheLattice) {
    EXPECT_EQ(scene->cubeCount, 64000);
    scene->Enter();
    struct Expected {
        int i, j, k;
        float vx, vz;
    };
    // A cell offset equally in i and k from the centre splits speed 40 between x and z, giving
    // about 28.28 on each.
    const float diagonal = 40.0f / std::sqrt(2.0f);
    const Expected cases[] = {
        {39, 20, 20, -40.0f, 0.0f},  // in the centre's plane: speed 40 inward
        {0, 20, 20, 40.0f, 0.0f},   {20, 20, 0, 0.0f, 40.0f}, {0, 20, 0, diagonal, diagonal},
        {20, 35, 20, 0.0f, 0.0f},  // straight above: only rises and falls
        {20, 3, 20, 0.0f, 0.0f},   // straight below
        {20, 20, 20, 0.0f, 0.0f},  // the centre: no direction at all
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(testing::Message() << e.i << "," << e.j << "," << e.k);
        // LatticeIndex(i, j, k) is 1600i + 40j + k, so (39, 20, 20) is cube 63220.
        const Vec3 v = scene->velocities[LatticeIndex(e.i, e.j, e.k)];
        EXPECT_NEAR(v.x, e.vx, 1e-5f);
        EXPECT_EQ(v.y, 10.0f);
        EXPECT_NEAR(v.z, e.vz, 1e-5f);
    }
    // A cell off the horizontal plane keeps only the horizontal part of its direction.
    const Vec3 slanted = scene->velocities[LatticeIndex(39, 39, 20)];
    EXPECT_NEAR(slanted.x, -40.0f / std::sqrt(2.0f), 1e-4f);
    // The centre cell has a zero-length direction, and this loop catches a NaN or infinity
    // produced by normalising it.
    for (const Vec3& v : scene->velocities) {
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
}

TEST_F(ExplosionSceneTest, EnterStartsFromTheArraysAsTheyAre) {
    for (int c = 0; c < MaxCubes; ++c) {
        SetPosition(c, static_cast<float>(c), 1.5f, -3.0f);
        CubeSizes[c] = 0.25f * static_cast<float>(c % 7);
        CubeColors[4 * c + 1] = 0.5f;
    }
    const std::vector<float> positions(std::begin(CubePositions), std::end(CubePositions));
    const std::vector<float> sizes(std::begin(CubeSizes), std::end(CubeSizes));
    const std::vector<float> colours(std::begin(CubeColors), std::end(CubeColors));
    // Enter must keep existing positions, sizes and colours, so the explosion can start from
    // whatever the previous scene left.
    scene->Enter();
    EXPECT_EQ(0, std::memcmp(positions.data(), CubePositions, sizeof CubePositions));
    EXPECT_EQ(0, std::memcmp(sizes.data(), CubeSizes, sizeof CubeSizes));
    EXPECT_EQ(0, std::memcmp(colours.data(), CubeColors, sizeof CubeColors));

    // Frames move positions only, of every lattice cube, seen or not.
    scene->Update(0.1f);
    EXPECT_EQ(0, std::memcmp(sizes.data(), CubeSizes, sizeof CubeSizes));
    EXPECT_EQ(0, std::memcmp(colours.data(), CubeColors, sizeof CubeColors));
    EXPECT_NE(PositionOf(0).y, 1.5f);
    // Cube 64000 is the first one past the lattice, so Update leaves it untouched even though the
    // arrays hold more cubes.
    EXPECT_EQ(PositionOf(64000).y, 1.5f);  // past the lattice
}

TEST_F(ExplosionSceneTest, FallUsesTheVelocityJustUpdated) {
    scene->Enter();
    const int c = LatticeIndex(39, 20, 20);
    SetPosition(c, 38.0f, 0.0f, -100.0f);

    scene->Update(0.0f);  // nothing moves
    EXPECT_EQ(PositionOf(c).x, 38.0f);
    EXPECT_EQ(PositionOf(c).y, 0.0f);

    // Velocity is updated before position. vy goes 10 − 20 × 0.5 = 0 first, so y stays 0, while x
    // goes 38 − 40 × 0.5 = 18.
    scene->Update(0.5f);  // vy 10 -> 0 before the move: no rise at all
    EXPECT_EQ(scene->velocities[c].y, 0.0f);
    EXPECT_EQ(PositionOf(c).y, 0.0f);
    EXPECT_EQ(PositionOf(c).x, 18.0f);
    // Now vy is −10, so y = 0 − 10 × 0.5 = −5, and x = 18 − 20 = −2, passing the centre because
    // the velocity never turns.
    scene->Update(0.5f);  // vy -> -10
    EXPECT_EQ(PositionOf(c).y, -5.0f);
    EXPECT_EQ(PositionOf(c).x, -2.0f);  // through the centre and beyond
    EXPECT_EQ(PositionOf(c).z, -100.0f);

    const int centre = LatticeIndex(20, 20, 20);
    EXPECT_EQ(scene->velocities[centre].x, 0.0f);
    EXPECT_EQ(scene->velocities[centre].z, 0.0f);
}

TEST_F(ExplosionSceneTest, MusicChangesNothing) {
    scene->Enter();
    const Vec3 before = scene->velocities[5];
    // Instruments 0 through 19 are all tried, so no instrument number alters the velocities.
    for (std::uintptr_t user = 0; user <= 19; ++user) scene->OnMusicSync(1, 2, 70, user);
    EXPECT_EQ(scene->velocities[5].x, before.x);
    EXPECT_EQ(scene->velocities[5].y, before.y);
}

}  // namespace
