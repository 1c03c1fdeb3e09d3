/*
 * Checks the sea scene, a 65,536-cube grid whose heights and colours Update recomputes each frame.
 * Heights come from a system clock (replaced here by a virtual one) and from wave state that
 * OnMusicSync sets. OnMusicSync for instrument 8 sets waveSpeed and swell, and Update then uses
 * them for one frame and relaxes them back to rest. Each test resets the arrays, starts the
 * virtual clock at 0, and runs Init then Enter.
 */
#include "scenes/sea_scene.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/clock/clock.h"
#include "platform/clock/virtual_clock.h"
#include "scene_test_support.h"

namespace {

class SeaSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCubeArrays();
        StartVirtualClock(0);
        scene = std::make_unique<SeaScene>();
        scene->Init();
        scene->Enter();
    }
    // Clearing the clock source keeps the virtual clock from leaking into tests that read the real
    // one.
    void TearDown() override { SetClockSource(nullptr); }

    // The surface height the scene should give cube i, from the formulas.
    static float ExpectedHeight(float x, float z, float sway, float swell, float phase) {
        // Sway comes from the clock, and phase comes from accumulated waveSpeed. The surface sits
        // 5 below zero and swings by up to 1.6 times swell.
        return (SinF(0.5f * x + sway) + CosF(0.2f * z - phase)) * (swell * 0.8f) - 5.0f;
    }

    std::unique_ptr<SeaScene> scene;
};

TEST_F(SeaSceneTest, EnterLaysOutRowsOf257WithTheLastCubeAlone) {
    EXPECT_EQ(scene->cubeCount, 65536);
    struct Expected {
        int index;
        float x, z;
    };
    // Rows hold 257 cubes from x −128 to 128 and step z down by one. 255 full rows make 65,535
    // cubes, so the last cube starts row 255 alone.
    const Expected cases[] = {{0, -128, 0},    {256, 128, 0},      {257, -128, -1},
                              {514, -128, -2}, {65534, 128, -254}, {65535, -128, -255}};
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.index);
        const Vec3 p = PositionOf(e.index);
        EXPECT_EQ(p.x, e.x);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, e.z);
    }
    for (int i = 0; i < MaxCubes; ++i) {
        ASSERT_EQ(CubeSizes[i], 1.0f);
        for (int c = 0; c < 4; ++c) ASSERT_EQ(ColourOf(i)[c], 1.0f);
    }
}

TEST_F(SeaSceneTest, FirstFrameHasNoPhaseAndTheWaveSpeedThenRests) {
    MoveVirtualClock(1234);
    // The clock is read in milliseconds, so 1234 ms gives a sway of 20 sin(1.234).
    const float sway = 20.0f * SinF(1234.0f * 0.001f);
    scene->Update(0.5f);
    EXPECT_EQ(scene->wavePhase, 0.0f);  // waveSpeed was still 0
    EXPECT_EQ(scene->waveSpeed, 1.0f);
    EXPECT_EQ(scene->swell, 1.0f);

    for (int i : {0, 300, 40000, 65535}) {
        SCOPED_TRACE(i);
        const Vec3 p = PositionOf(i);
        const float h = ExpectedHeight(p.x, p.z, sway, 1.0f, 0.0f);
        // The 0.002 z² term bends the far rows upward; at z = −255 it adds about 130.
        EXPECT_EQ(p.y, 0.002f * (p.z * p.z) + h);
        const float g = (h + 5.0f) * 0.5f;
        EXPECT_EQ(ColourOf(i)[0], g + 0.2f);
        EXPECT_EQ(ColourOf(i)[1], g + 0.4f);
        EXPECT_EQ(ColourOf(i)[2], g + 0.6f);
        EXPECT_EQ(ColourOf(i)[3], 1.0f);
    }

    // Phase advances by waveSpeed × dt × 10, using the speed before this frame's change: 1 × 0.5 ×
    // 10 = 5.
    scene->Update(0.5f);
    EXPECT_FLOAT_EQ(scene->wavePhase, 5.0f);
}

TEST_F(SeaSceneTest, ClockIsTakenAsSignedMilliseconds) {
    // Taken as a signed 32-bit value, 0xFFFFFC18 is −1000 ms, giving a sway of 20 sin(−1) rather
    // than a huge positive time.
    MoveVirtualClock(0xFFFFFC18u);  // -1000 ms
    scene->Update(0.0f);
    const Vec3 p = PositionOf(0);
    EXPECT_EQ(p.y, ExpectedHeight(p.x, p.z, 20.0f * SinF(-1.0f), 1.0f, 0.0f));
}

TEST_F(SeaSceneTest, NoteSetsSwellFromItsPitchForOneFrame) {
    scene->Update(0.0f);  // waveSpeed to rest
    // A low note flattens the waves for exactly one frame; the volume bits do not matter.
    scene->OnMusicSync(1, 2, (64u << 16) | 67u, 8);
    EXPECT_EQ(scene->waveSpeed, 3.0f);
    // Swell is (pitch − 60) × 0.1, taken from the low bits only: 67 gives 0.7, while the 64 in
    // bits 16 and up is ignored.
    EXPECT_FLOAT_EQ(scene->swell, 0.7f);
    const float swell = scene->swell;
    scene->Update(0.1f);
    const Vec3 p = PositionOf(1000);
    EXPECT_EQ(p.y, 0.002f * (p.z * p.z) + ExpectedHeight(p.x, p.z, 0.0f, swell, 0.0f));
    EXPECT_EQ(scene->swell, 1.0f);
    // waveSpeed drops by 3 per second, from 3 to 2.7 in 0.1 s, while the phase used the undecayed
    // 3.
    EXPECT_FLOAT_EQ(scene->waveSpeed, 2.7f);
    EXPECT_FLOAT_EQ(scene->wavePhase, 3.0f * 0.1f * 10.0f);

    struct NoteCase {
        std::uint32_t note;
        float swell;
    };
    // The same formula gives 70 → 1.0 and 84 → 2.4, and a zero pitch gives −6, so swell is not
    // clamped.
    for (const NoteCase& c : {NoteCase{70, 1.0f}, NoteCase{84, 2.4f}, NoteCase{0, -6.0f}}) {
        scene->OnMusicSync(0, 0, c.note, 8);
        EXPECT_FLOAT_EQ(scene->swell, c.swell) << c.note;
    }
}

TEST_F(SeaSceneTest, SwellAndSpeedDecayAtThreePerSecondAndDoNotStack) {
    // A second note sets the same values rather than adding, so the speed stays 3.
    scene->OnMusicSync(0, 0, 84, 8);
    scene->OnMusicSync(0, 0, 84, 8);
    EXPECT_EQ(scene->waveSpeed, 3.0f);
    float previous = scene->waveSpeed;
    int frames = 0;
    while (scene->waveSpeed > 1.0f) {
        scene->Update(1.0f / 60.0f);
        ++frames;
        ASSERT_LE(scene->waveSpeed, previous);
        previous = scene->waveSpeed;
    }
    // Two thirds of a second to come down, and one more frame to be set to rest.
    EXPECT_NEAR(frames, 41, 1);
    scene->Update(1.0f / 60.0f);
    EXPECT_EQ(scene->waveSpeed, 1.0f);
    EXPECT_EQ(scene->swell, 1.0f);
}

TEST_F(SeaSceneTest, ColoursAreNotClamped) {
    scene->Update(0.0f);  // rest swell and speed; phase 0, sway 0 at clock 0
    const float pi = 3.14159265f;
    // x = −π makes sin(0.5x) = −1, and z = 5π makes cos(0.2z) = −1. The height is then −1.6 − 5 =
    // −6.6, and the grey g is (−6.6 + 5) × 0.5 = −0.8.
    SetPosition(0, -pi, 0.0f, 5.0f * pi);  // trough: u = w = -1
    SetPosition(1, pi, 0.0f, 0.0f);        // crest: u = w = 1
    scene->Update(0.0f);
    // Adding 0.2, 0.4 and 0.6 to g = −0.8 gives negative red and green, and the crest's g = 0.8
    // pushes green and blue above 1.
    const float trough[] = {-0.6f, -0.4f, -0.2f};
    const float crest[] = {1.0f, 1.2f, 1.4f};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(ColourOf(0)[c], trough[c], 1e-5f);
        EXPECT_NEAR(ColourOf(1)[c], crest[c], 1e-5f);
    }
}

TEST_F(SeaSceneTest, OtherInstrumentsChangeNothing) {
    for (std::uintptr_t user = 0; user <= 19; ++user) {
        // Instrument 8 is the only one skipped, since it is the one that changes the waves.
        if (user == 8) continue;
        scene->OnMusicSync(0, 0, 84, user);
    }
    EXPECT_EQ(scene->swell, 1.0f);
    EXPECT_EQ(scene->waveSpeed, 0.0f);
}

}  // namespace
