/*
 * Checks the starfield scene against the shared random generator. Init sets up the credit text and
 * font without drawing a random number, and Enter places each star at z = -256 with a random
 * speed, x and y. Each Update recolours and resizes every star from its position, moves it toward
 * the viewer by its speed and respawns any star past z = 20. Notes on instruments 2 and 5 shear
 * the whole position array by a random offset. Because the scene draws from the thread's
 * generator, SetUp resets it so each test can replay the exact draws.
 */
#include "scenes/starfield_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "render/random_range.h"
#include "scene_test_support.h"

namespace {

constexpr int Stars = StarfieldScene::StarCount;

class StarfieldSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCubeArrays();
        // A fresh RandomState starts from seed 1, as the shear test checks, so every test sees the
        // same sequence.
        ThreadRandomState() = RandomState{};
        scene = std::make_unique<StarfieldScene>();
        scene->Init();  // no context here: the font stays without a texture
    }

    std::unique_ptr<StarfieldScene> scene;
};

TEST_F(StarfieldSceneTest, InitSetsTheCreditsAndLeavesTheStarsAlone) {
    EXPECT_EQ(scene->cubeCount, 65536);
    EXPECT_EQ(scene->creditScroll, -10.0f);
    ASSERT_NE(scene->font, nullptr);
    EXPECT_EQ(scene->font->texture, 0u);
    EXPECT_EQ(scene->font->height, 60u);
    EXPECT_TRUE(scene->font->bold);
    EXPECT_EQ(scene->font->faceName, "System");
    for (const std::string& line : scene->creditLines) EXPECT_EQ(line.size(), 31u) << line;
    EXPECT_EQ(scene->creditLines[0], "             Tessel            ");
    EXPECT_EQ(scene->creditLines[17], "      you mean our cubes?      ");
    EXPECT_EQ(scene->creditLines[2], std::string(31, ' '));
    EXPECT_EQ(NextRandom(), 41);  // Init draws nothing
}

TEST_F(StarfieldSceneTest, EnterLaysOutTheStarsFromTheClassicGenerator) {
    scene->Enter();
    EXPECT_EQ(scene->cubeCount, Stars);
    // A separate generator replays the draws: three per star, speed then x then y, and the speed
    // doubles as the star's size.
    ReferenceRandom reference;
    for (int c = 0; c < Stars; ++c) {
        const float speed = reference.Range(0.0f, 1.0f);
        const float x = reference.Range(-256.0f, 256.0f);
        const float y = reference.Range(-256.0f, 256.0f);
        ASSERT_EQ(scene->starSpeeds[c], speed) << c;
        ASSERT_EQ(CubeSizes[c], speed) << c;
        const Vec3 p = PositionOf(c);
        ASSERT_EQ(p.x, x) << c;
        ASSERT_EQ(p.y, y) << c;
        ASSERT_EQ(p.z, -256.0f) << c;
    }
    EXPECT_EQ(scene->starSpeeds[0], 0.0012512589f);
    EXPECT_EQ(ColourOf(0)[0], 1.0f);  // colours wait for the first frame
    EXPECT_EQ(CubeSizes[Stars], 1.0f);
    // The next value still matches, so Enter draws exactly three values per star and no more.
    EXPECT_EQ(NextRandom(), reference.Next());
}

TEST_F(StarfieldSceneTest, FirstFrameTintsSizesAndMovesEveryStar) {
    scene->Enter();
    const std::vector<float> before(CubePositions, CubePositions + 3 * Stars);
    const float dt = 0.02f;
    scene->Update(dt);
    // The credits scroll at 60 units per second, which is 1.2 in 0.02 s.
    EXPECT_FLOAT_EQ(scene->creditScroll, -10.0f + 1.2f);
    // Colours and sizes come from each star's position before it moves. Every star starts at z =
    // -256, so all stars share this green and blue.
    const float band = (SinF(0.05f * -256.0f) + 1.0f) * 0.5f;
    EXPECT_NEAR(band, 0.38f, 0.005f);
    for (int c = 0; c < Stars; ++c) {
        const float x = before[3 * c], y = before[3 * c + 1];
        ASSERT_EQ(ColourOf(c)[0], 0.0f);
        ASSERT_EQ(ColourOf(c)[1], band);
        ASSERT_EQ(ColourOf(c)[2], band);
        ASSERT_EQ(ColourOf(c)[3], 1.0f);
        // Size is 25 plus the squared distance from the z axis, times 0.00001. Then z advances by
        // speed * dt * 250.
        ASSERT_EQ(CubeSizes[c], (25.0f + x * x + y * y) * 0.00001f);
        ASSERT_EQ(PositionOf(c).x, x);
        ASSERT_EQ(PositionOf(c).z, -256.0f + scene->starSpeeds[c] * dt * 250.0f);
    }
}

TEST_F(StarfieldSceneTest, StarsPastTheViewerRespawnInIndexOrder) {
    scene->Enter();
    scene->Update(0.0f);
    SetPosition(5, 1.0f, 1.0f, 20.01f);
    SetPosition(7, 1.0f, 1.0f, 20.0f);  // exactly at the limit: not yet
    SetPosition(9, 1.0f, 1.0f, 40.0f);
    const float oldGreen5 = ColourOf(5)[1];
    // The state is copied before the frame so that the draws the frame makes can be replayed in
    // the same order below.
    RandomState expectedState = ThreadRandomState();

    scene->Update(0.1f);

    // Stars 5 and 9 respawn in index order, each taking speed, x and then y. Star 7, at exactly
    // 20, is not past the limit.
    float speed5, x5, y5, speed9, x9, y9;
    {
        ScopedRandomState replay(expectedState);
        speed5 = RandomRange(0, 1);
        x5 = RandomRange(-256, 256);
        y5 = RandomRange(-256, 256);
        speed9 = RandomRange(0, 1);
        x9 = RandomRange(-256, 256);
        y9 = RandomRange(-256, 256);
    }
    EXPECT_EQ(ThreadRandomState().seed, expectedState.seed);  // six draws, no more
    EXPECT_EQ(scene->starSpeeds[5], speed5);
    EXPECT_EQ(CubeSizes[5], speed5);
    EXPECT_EQ(PositionOf(5).x, x5);
    EXPECT_EQ(PositionOf(5).y, y5);
    EXPECT_EQ(PositionOf(5).z, -256.0f);
    EXPECT_EQ(ColourOf(5)[1], oldGreen5);  // the colour waits a frame
    EXPECT_EQ(scene->starSpeeds[9], speed9);
    EXPECT_EQ(PositionOf(9).x, x9);
    EXPECT_EQ(PositionOf(9).y, y9);
    EXPECT_GT(PositionOf(7).z, 20.0f);  // moved on, respawns next frame
    EXPECT_EQ(PositionOf(7).x, 1.0f);
}

TEST_F(StarfieldSceneTest, ZeroStepRewritesColoursButMovesNothing) {
    scene->Enter();
    const std::vector<float> before(CubePositions, CubePositions + 3 * Stars);
    scene->Update(0.0f);
    EXPECT_EQ(scene->creditScroll, -10.0f);
    // With dt 0 the positions stay byte for byte the same, yet the colour pass still runs and sets
    // red to 0.
    EXPECT_EQ(0, std::memcmp(before.data(), CubePositions, before.size() * sizeof(float)));
    EXPECT_EQ(ColourOf(100)[0], 0.0f);
}

TEST_F(StarfieldSceneTest, ShearTouchesEveryEntryOnInstrumentsTwoAndFiveOnly) {
    // Fills every entry up to MaxCubes, beyond the stars, because the shear moves the whole array.
    for (int c = 0; c < MaxCubes; ++c) SetPosition(c, 0.0f, 0.0f, -256.0f);
    SetPosition(100, 3.0f, 4.0f, 0.0f);
    SetPosition(200, 0.0f, 0.0f, 256.0f);

    for (std::uintptr_t user = 0; user <= 19; ++user) {
        if (user == 2 || user == 5) continue;
        scene->OnMusicSync(0, 0, 0, user);
    }
    // Other instruments leave the generator at its starting seed.
    EXPECT_EQ(ThreadRandomState().seed, 1u);  // nothing drawn
    EXPECT_EQ(PositionOf(MaxCubes - 1).x, 0.0f);

    // Each random offset is scaled by -z / 256: 1 at z = -256, 0 at z = 0 (entry 100 stays put)
    // and -1 at z = 256 (entry 200 moves the other way).
    for (std::uintptr_t user : {2u, 5u}) {
        const std::vector<float> before(std::begin(CubePositions), std::end(CubePositions));
        RandomState state = ThreadRandomState();
        float r1, r2;
        {
            ScopedRandomState replay(state);
            r1 = RandomRange(-10, 10);
            r2 = RandomRange(-10, 10);
        }
        scene->OnMusicSync(0, 0, 0, user);
        for (int c = 0; c < MaxCubes; ++c) {
            if (c == 100 || c == 200) continue;
            ASSERT_EQ(CubePositions[3 * c], before[3 * c] + 1.0f * r1) << c;
            ASSERT_EQ(CubePositions[3 * c + 1], before[3 * c + 1] + 1.0f * r2) << c;
        }
        EXPECT_EQ(PositionOf(100).x, 3.0f);
        EXPECT_EQ(PositionOf(100).y, 4.0f);
        // before[600] is the x of entry 200, found at index 3 * 200.
        EXPECT_EQ(PositionOf(200).x, before[600] - r1);  // past z = 0: the other way
    }
}

}  // namespace
