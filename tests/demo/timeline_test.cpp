/*
 * Drives the demo's step function DemoFrame through a virtual clock and checks the cue table,
 * scene switches, frame dt, the music fade and the shutdown signal. SetUp registers one
 * RecordingScene per show scene with a fresh SceneManager, all logging into one shared vector, and
 * publishes that manager and a music handle through the globals sceneManager and music. StepAt
 * moves the clock to a show time and runs one step. With the origin at 0xFFFFF000, show times from
 * 4096 ms on lie past the 32-bit wrap.
 */
#include "demo/timeline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "demo/show_state.h"
#include "fake_music.h"
#include "platform/clock/clock.h"
#include "platform/clock/virtual_clock.h"
#include "recording_scene.h"
#include "scene/scene_manager.h"

using ::testing::ElementsAre;

namespace {

// Show order: CueTableMatchesTheShow checks that entries 1 to 5 are the scenes cued by the first
// five cues.
const char* const ShowScenes[] = {"LogoScene",  "SpinningCube",   "SeaScene",
                                  "SquidScene", "ExplosionScene", "StarfieldScene"};

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fake music calls and timeline state outlive a test, so both are reset before each one.
        FakeMusicCalls().clear();
        ResetTimeline();
        manager = std::make_unique<SceneManager>();
        for (const char* name : ShowScenes) {
            scenes.push_back(std::make_unique<RecordingScene>(name, &log));
            manager->Register(name, scenes.back().get());
        }
        // Only a request: the Enter happens in the first DemoFrame, as
        // FirstStepEntersTheOpeningSceneWithZeroDt shows.
        manager->RequestSwitch("LogoScene");
        sceneManager = manager.get();
        // The fade check expects this handle back in the music call.
        music = 42;
        // The clock origin lies just before a 32-bit wrap, as it may on a long-running machine.
        startTime = 0xFFFFF000u;
        StartVirtualClock(startTime);
    }
    void TearDown() override {
        // Cleared so no later code reaches the manager freed with this fixture.
        sceneManager = nullptr;
        SetClockSource(nullptr);
    }

    // Steps at show time t seconds (whole milliseconds).
    int StepAt(std::uint32_t milliseconds) {
        // Unsigned addition, so the sum wraps past the origin just as a real clock would.
        MoveVirtualClock(startTime + milliseconds);
        // Returns 0 while the show runs and 1 once it asks to shut down.
        return DemoFrame();
    }
    // The cast holds because every registered scene is a RecordingScene.
    std::string Current() { return static_cast<RecordingScene*>(manager->CurrentScene())->name; }

    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingScene>> scenes;
    // Declared after scenes, so it is destroyed first and never outlives the scenes it points to.
    std::unique_ptr<SceneManager> manager;
};

TEST_F(TimelineTest, CueTableMatchesTheShow) {
    const float times[CueCount] = {24.0f, 46.5f, 69.5f, 96.0f, 100.0f, 133.0f, 140.0f};
    for (int i = 0; i < CueCount; ++i) EXPECT_EQ(DemoTimeline[i].time, times[i]) << i;
    // Only the first five cues switch scenes; the cues at 133 s and 140 s are the fade and the
    // end.
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(DemoTimeline[i].sceneName, ShowScenes[i + 1]);
}

TEST_F(TimelineTest, FirstStepEntersTheOpeningSceneWithZeroDt) {
    EXPECT_EQ(StepAt(0), 0);
    EXPECT_EQ(Current(), "LogoScene");
    EXPECT_EQ(scenes[0]->lastDt, 0.0f);
    // Skips the six entries written before the first step.
    EXPECT_THAT(std::vector<std::string>(log.begin() + 6, log.end()),
                ElementsAre("LogoScene.Enter", "LogoScene.Update", "LogoScene.Render"));
}

TEST_F(TimelineTest, CueFiresAtExactlyItsTime) {
    StepAt(0);
    StepAt(23999);
    EXPECT_EQ(Current(), "LogoScene");
    EXPECT_EQ(cueState, 0);
    StepAt(24000);
    EXPECT_EQ(Current(), "SpinningCube");
    EXPECT_EQ(cueState, 1);
}

// At 101 s the 96 s and 100 s cues are both due, yet each step fires only one: ExplosionScene now,
// StarfieldScene on the next step.
TEST_F(TimelineTest, LateStepsFireOverdueCuesOnePerStep) {
    StepAt(0);
    for (std::uint32_t t : {24000u, 46500u, 69500u}) StepAt(t);
    ASSERT_EQ(cueState, 3);
    StepAt(101000);
    EXPECT_EQ(Current(), "ExplosionScene");
    StepAt(101016);
    EXPECT_EQ(Current(), "StarfieldScene");
    EXPECT_EQ(cueState, CreditsCueState);
}

TEST_F(TimelineTest, FadeAt133AndEndAt140) {
    std::uint32_t t = 0;
    StepAt(t);
    while (cueState < 5) StepAt(t += 500);
    EXPECT_TRUE(FakeMusicCalls().empty());
    EXPECT_EQ(StepAt(132999), 0);
    EXPECT_EQ(cueState, 5);
    EXPECT_EQ(StepAt(133000), 0);
    EXPECT_EQ(cueState, 6);
    ASSERT_EQ(FakeMusicCalls().size(), 1u);
    const FakeMusicCall& fade = FakeMusicCalls()[0];
    EXPECT_EQ(fade.name, "ChannelSlideAttribute");
    EXPECT_EQ(fade.handle, 42u);
    EXPECT_EQ(fade.attribute, BASS_ATTRIB_VOL);
    EXPECT_EQ(fade.value, 0.0f);
    // 7000 ms is 140 s minus 133 s, so the volume reaches zero as the show ends.
    EXPECT_EQ(fade.time, 7000u);

    EXPECT_EQ(StepAt(139999), 0);
    log.clear();
    EXPECT_EQ(StepAt(140000), 1) << "the show asks the shell to shut down";
    EXPECT_TRUE(log.empty()) << "no scene work in the final step";
    // Shutdown is sticky: later steps keep returning 1.
    EXPECT_EQ(StepAt(150000), 1);
}

TEST_F(TimelineTest, DtSpansFromOneStepStartToTheNext) {
    StepAt(1000);
    // The first step has no earlier step to measure from, so its dt is 0 even 1000 ms after the
    // origin.
    EXPECT_EQ(scenes[0]->lastDt, 0.0f);
    // The previous pass spent 15 ms after its step (say, in the buffer swap).
    StepAt(1015);
    EXPECT_EQ(scenes[0]->lastDt, 15 * 0.001f);
    EXPECT_EQ(frameDuration, 15 * 0.001f);
    StepAt(1048);
    // 1048 minus 1015 gives 33 ms.
    EXPECT_EQ(scenes[0]->lastDt, 33 * 0.001f);
}

TEST_F(TimelineTest, SyncCallbackForwardsToTheCurrentScene) {
    MusicSyncCallback(1, 2, 3, reinterpret_cast<void*>(std::uintptr_t{1}));  // nothing current yet
    StepAt(0);
    log.clear();
    MusicSyncCallback(9, 7, (64u << 16) | 70u, reinterpret_cast<void*>(std::uintptr_t{8}));
    StepAt(16);
    // The sync is held until the next step and reaches the scene before its Update, carrying the
    // user value and the data word.
    EXPECT_THAT(log, ElementsAre("LogoScene.Sync 8:" + std::to_string((64u << 16) | 70u),
                                 "LogoScene.Update", "LogoScene.Render"));

    sceneManager = nullptr;
    MusicSyncCallback(1, 2, 3, nullptr);  // before start-up: ignored, no crash
}

}  // namespace
