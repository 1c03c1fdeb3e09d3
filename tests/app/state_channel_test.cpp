// The state channel the end-to-end tests wait on: a line per event, written
// as it happens, only when TESSEL_STATE names a file.
#include "app/state_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "demo/show_state.h"
#include "demo/timeline.h"
#include "recording_scene.h"
#include "scene/scene_manager.h"

using ::testing::ElementsAre;

namespace {

std::vector<std::string> LinesOf(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

std::string ChannelPath(const char* name) {
    return std::string(TESSEL_TEST_OUTPUT_DIR) + "/state_channel_" + name + ".log";
}

TEST(StateChannel, IsOffUnlessNamedAndSaysSoWhenItCannotOpen) {
    unsetenv("TESSEL_STATE");
    EXPECT_TRUE(OpenStateChannel());
    EXPECT_FALSE(StateChannelOpen());
    ReportState("loaded");  // harmless with the channel off

    setenv("TESSEL_STATE", "/nonexistent-folder/state.log", 1);
    EXPECT_FALSE(OpenStateChannel());
    EXPECT_FALSE(StateChannelOpen());
    unsetenv("TESSEL_STATE");
}

// A show of two scenes stepped by hand: the frame step's clock values, the
// manager's switch and a sync, as the frame loop reports them.
TEST(StateChannel, ReportsScenesSyncsAndTimeAtMostFourTimesASecond) {
    const std::string path = ChannelPath("frames");
    setenv("TESSEL_STATE", path.c_str(), 1);
    ASSERT_TRUE(OpenStateChannel());
    unsetenv("TESSEL_STATE");

    std::vector<std::string> log;
    RecordingScene first("A", &log);
    RecordingScene second("B", &log);
    SceneManager manager;
    manager.Register("LogoScene", &first);
    manager.Register("SeaScene", &second);
    sceneManager = &manager;

    startTime = 0xFFFFFF00u;  // the clock wraps during the show
    frameStart = startTime;
    const auto step = [&](std::uint32_t showMs) {
        frameDuration = static_cast<float>(showMs - (frameStart - startTime)) * 0.001f;
        frameStart = startTime + showMs;
        manager.Update(0.0f);
        ReportFrameState();
    };
    ReportState("question %s", "no");
    manager.RequestSwitch("LogoScene");
    step(0);
    step(100);
    manager.OnMusicSync(1, 2, 3, 7);
    step(260);
    step(400);
    manager.RequestSwitch("SeaScene");
    step(1017);
    ReportState("exit %d", 0);
    CloseStateChannel();
    sceneManager = nullptr;

    EXPECT_THAT(
        LinesOf(path),
        ElementsAre("question no", "scene LogoScene 0.000", "time 0.000 0.000 1", "sync 7 0.260",
                    "time 0.260 0.160 3", "scene SeaScene 1.017", "time 1.017 0.617 5", "exit 0"));
}

}  // namespace
