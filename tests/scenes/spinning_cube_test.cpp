/*
 * Checks the spinning cube scene through its public state and the shared cube arrays. Enter lays
 * out a 40 by 40 by 40 lattice tinted red by distance from (0, 0, -100). Update grows each cube
 * inside an axis-aligned mask of half-width halfSize and shrinks the rest, and a note on
 * instrument 1 widens the mask. Each test starts from reset arrays and a scene that has run Init
 * then Enter.
 */
#include "scenes/spinning_cube.h"

#include <gtest/gtest.h>

#include <memory>

#include "scene_test_support.h"

namespace {

class SpinningCubeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCubeArrays();
        scene = std::make_unique<SpinningCube>();
        scene->Init();
        scene->Enter();
    }

    // Compares exactly, so it counts only cubes set to that size, not ones passing near it while
    // shrinking.
    int CountSize(float size) const {
        int count = 0;
        for (int i = 0; i < SpinningCube::LatticeCubes; ++i) count += CubeSizes[i] == size;
        return count;
    }

    std::unique_ptr<SpinningCube> scene;
};

TEST_F(SpinningCubeTest, EnterLaysOutTheTintedLattice) {
    EXPECT_EQ(scene->cubeCount, 64000);
    struct Expected {
        int index;
        Vec3 position;
        float red;
    };
    // Lattice points are -40 + 2i on x and y and -140 + 2k on z. The expected red is twice the
    // squared distance from (0, 0, -100) over 4800, so the corner gives 3 * 40² / 4800 * 2 = 2.
    const Expected cases[] = {
        {0, {-40, -40, -140}, 2.0f},
        {63999, {38, 38, -62}, 3.0f * 38 * 38 / 4800.0f * 2.0f},
        {32820, {0, 0, -100}, 0.0f},
        {LatticeIndex(20, 20, 21), {0, 0, -98}, 4.0f / 4800.0f * 2.0f},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.index);
        const Vec3 p = PositionOf(e.index);
        EXPECT_EQ(p.x, e.position.x);
        EXPECT_EQ(p.y, e.position.y);
        EXPECT_EQ(p.z, e.position.z);
        EXPECT_FLOAT_EQ(ColourOf(e.index)[0], e.red);
        EXPECT_EQ(ColourOf(e.index)[1], 0.0f);
        EXPECT_EQ(ColourOf(e.index)[2], 0.0f);
        EXPECT_EQ(ColourOf(e.index)[3], 1.0f);
        EXPECT_EQ(CubeSizes[e.index], 1.0f);
    }
    // Red is stored as it is, above 1 towards the corners.
    EXPECT_EQ(ColourOf(0)[0], 2.0f);
    // The entries past the lattice keep what was there.
    EXPECT_EQ(ColourOf(64000)[2], 1.0f);
}

TEST_F(SpinningCubeTest, AtRestTheMaskHoldsExactly1331CubesIncludingItsFaces) {
    scene->Update(0.0f);
    EXPECT_EQ(scene->halfSize, 10.0f);
    // Inclusive bounds at half-width 10 take the even coordinates -10 to 10, which is 11 per axis,
    // so 11³ = 1331.
    EXPECT_EQ(CountSize(2.0f), 1331);
    EXPECT_EQ(CountSize(1.0f), 64000 - 1331);
    for (int i = 0; i < SpinningCube::LatticeCubes; ++i) {
        if (CubeSizes[i] != 2.0f) continue;
        const Vec3 p = PositionOf(i);
        ASSERT_TRUE(p.x >= -10 && p.x <= 10 && p.y >= -10 && p.y <= 10 && p.z >= -110 && p.z <= -90)
            << i;
    }
    // Points on the face planes count as inside.
    EXPECT_EQ(CubeSizes[LatticeIndex(25, 25, 25)], 2.0f);  // (10, 10, -90)
    EXPECT_EQ(CubeSizes[LatticeIndex(15, 15, 15)], 2.0f);  // (-10, -10, -110)
    EXPECT_EQ(CubeSizes[LatticeIndex(26, 20, 20)], 1.0f);  // (12, 0, -100)
}

TEST_F(SpinningCubeTest, NoteThrowsTheMaskTo25AndItShrinksBackTo10) {
    scene->OnMusicSync(0, 0, 0, 1);
    EXPECT_EQ(scene->halfSize, 25.0f);
    scene->OnMusicSync(0, 0, 0, 1);  // set, not added
    EXPECT_EQ(scene->halfSize, 25.0f);

    scene->Update(0.0f);
    EXPECT_EQ(CountSize(2.0f), 25 * 25 * 25);  // -24 .. 24 on each axis

    // The mask shrinks by 50 per second and stops at 10: from 25 it goes to 20, then 15, then 10,
    // and then it stays.
    const float expected[] = {20.0f, 15.0f, 10.0f, 10.0f};
    for (float halfSize : expected) {
        scene->Update(0.1f);
        EXPECT_FLOAT_EQ(scene->halfSize, halfSize);
    }
}

TEST_F(SpinningCubeTest, OnlyInstrumentOneMovesTheMask) {
    for (std::uintptr_t user = 0; user <= 19; ++user) {
        if (user == 1) continue;
        scene->OnMusicSync(7, 3, 0x00400045, user);
        EXPECT_EQ(scene->halfSize, 10.0f) << user;
    }
}

TEST_F(SpinningCubeTest, AnglesAdvanceAndWrapOnceAbove360) {
    scene->Update(0.1f);
    // Y and Z turn 50 degrees per second and X not at all. A wrap subtracts 360 once and only
    // above 360, so 360 itself stays.
    EXPECT_FLOAT_EQ(scene->angleY, 5.0f);
    EXPECT_FLOAT_EQ(scene->angleZ, 5.0f);
    EXPECT_EQ(scene->angleX, 0.0f);

    scene->angleY = 360.0f;
    scene->angleZ = 360.5f;
    scene->Update(0.0f);
    EXPECT_EQ(scene->angleY, 360.0f);
    EXPECT_EQ(scene->angleZ, 0.5f);
}

TEST_F(SpinningCubeTest, OutsideCubesShrinkToZeroAndInsideCubesJumpToFullSize) {
    const int corner = 0;
    const int centre = 32820;
    CubeSizes[centre] = 0.0f;
    scene->Update(0.1f);
    // Outside cubes lose 6 per second, 0.6 in 0.1 s, and clamp at 0. Inside cubes are set straight
    // to 2 whatever their size.
    EXPECT_FLOAT_EQ(CubeSizes[corner], 1.0f - 0.6f);
    EXPECT_EQ(CubeSizes[centre], 2.0f);
    scene->Update(0.1f);
    EXPECT_EQ(CubeSizes[corner], 0.0f);  // never below 0
    EXPECT_EQ(CubeSizes[centre], 2.0f);
}

}  // namespace
