// The show's report as the end-to-end tests wait on it: a line per event,
// written as it happens, only when TESSEL_STATE names a file.
#include "app/frame_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "demo/show_state.h"
#include "demo/timeline.h"
#include "platform/report/show_report.h"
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
    return std::string(TESSEL_TEST_OUTPUT_DIR) + "/show_report_" + name + ".log";
}

TEST(ShowReport, IsOffUnlessNamedAndSaysSoWhenItCannotOpen) {
    unsetenv("TESSEL_STATE");
    EXPECT_TRUE(OpenShowReport());
    EXPECT_FALSE(ShowReportListened());
    ReportLoaded();  // harmless with the file off

    setenv("TESSEL_STATE", "/nonexistent-folder/state.log", 1);
    EXPECT_FALSE(OpenShowReport());
    EXPECT_FALSE(ShowReportListened());
    unsetenv("TESSEL_STATE");
}

// Every event's line in the file, the ones that come every frame or beat
// left out; the texts as the readers split them.
TEST(ShowReport, WritesEachEventAsOneLineInTheSharedVocabulary) {
    const std::string path = ChannelPath("events");
    setenv("TESSEL_STATE", path.c_str(), 1);
    ASSERT_TRUE(OpenShowReport());
    unsetenv("TESSEL_STATE");
    ReportQuestion(true);
    ReportRejected("--size: 100x100 is smaller than 640x360");
    ReportResized(3840, 2160, 1920, 1080);
    ReportWindow(1920, 1080, "desktop");
    ReportLoaded();
    ReportSeek(52.25);
    ReportPlaying();
    ReportFrame(52.25);
    ReportHeard(2304000, 30000);
    ReportLook();
    ReportGap(12.5);
    ReportReleased(3.5);
    ReportQuit(60.0004);
    ReportEnd(140);
    ReportLoop(2);
    ReportFailed("Window init fail");
    ReportExit(2);
    CloseShowReport();

    EXPECT_THAT(LinesOf(path),
                ElementsAre("question yes", "rejected --size: 100x100 is smaller than 640x360",
                            "resized 3840x2160 is larger than the desktop's 1920x1080",
                            "window 1920x1080 desktop", "loaded", "seek 52.250", "playing",
                            "gap 12.5", "released 3.5", "quit 60.000", "end 140.000", "loop 2",
                            "failed Window init fail", "exit 2"));
}

// A show of two scenes stepped by hand: the frame step's clock values, the
// manager's switch and a sync, as the frame loop reports them.
TEST(ShowReport, ReportsScenesSyncsAndTimeAtMostFourTimesASecond) {
    const std::string path = ChannelPath("frames");
    setenv("TESSEL_STATE", path.c_str(), 1);
    ASSERT_TRUE(OpenShowReport());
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
    ReportQuestion(false);
    manager.RequestSwitch("LogoScene");
    step(0);
    step(100);
    manager.OnMusicSync(1, 2, 3, 7);
    step(260);
    step(400);
    manager.RequestSwitch("SeaScene");
    step(1017);
    ReportExit(0);
    CloseShowReport();
    sceneManager = nullptr;

    EXPECT_THAT(
        LinesOf(path),
        ElementsAre("question no", "scene LogoScene 0.000", "time 0.000 0.000 1", "sync 7 0.260",
                    "time 0.260 0.160 3", "scene SeaScene 1.017", "time 1.017 0.617 5", "exit 0"));
}

}  // namespace
