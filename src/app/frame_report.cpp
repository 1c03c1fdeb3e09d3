#include "app/frame_report.h"

#include <cstdint>

#include "demo/show_state.h"
#include "demo/timeline.h"
#include "platform/report/show_report.h"
#include "scene/scene_manager.h"

namespace {

// Time lines come this often (in show milliseconds) at most, enough to wait on
// and too few to cost a frame anything.
constexpr std::int32_t TimeLineInterval = 250;

const Scene* reportedScene = nullptr;
std::int32_t nextTimeLine = 0;
// Frames stepped and shown since the frame loop (or the loop) began: with
// the show times of two time lines, the frame rate between them.
long framesShown = 0;

// The show time of the frame being stepped, in milliseconds.
std::int32_t ShowMilliseconds() {
    return static_cast<std::int32_t>(frameStart - startTime);
}

double Seconds(std::int32_t milliseconds) {
    return static_cast<double>(milliseconds) / 1000.0;
}

const char* NameOf(const Scene* scene) {
    for (const auto& [name, registered] : sceneManager->scenes) {
        if (registered == scene) return name.c_str();
    }
    return "?";
}

void ReportHeardSync(std::uintptr_t instrument) {
    ReportSync(static_cast<unsigned>(instrument), Seconds(ShowMilliseconds()));
}

}  // namespace

void ReportShowEnd() {
    ReportEnd(Seconds(ShowMilliseconds()));
}

void ReportShowQuit() {
    ReportQuit(Seconds(ShowMilliseconds()));
}

void ReportShowLoop(int loop) {
    framesShown = 0;
    ReportLoop(loop);
    reportedScene = nullptr;
    nextTimeLine = 0;
}

void ReportFrameState() {
    if (!ShowReportListened() || !sceneManager) return;
    // Syncs are watched from the first frame of the loop on, so that a start
    // part-way, which steps through the earlier notes, does not report them.
    if (!reportedScene) sceneManager->WatchSyncs(ReportHeardSync);

    const std::int32_t now = ShowMilliseconds();
    const Scene* current = sceneManager->CurrentScene();
    ++framesShown;
    if (current != reportedScene) {
        ReportScene(NameOf(current), Seconds(now));
        reportedScene = current;
    }
    if (now >= nextTimeLine) {
        ReportTime(Seconds(now), static_cast<double>(frameDuration), framesShown);
        nextTimeLine = (now / TimeLineInterval + 1) * TimeLineInterval;
    }
    // The same show time the frame loop reads: a float of the milliseconds.
    ReportFrame(static_cast<double>(static_cast<float>(frameStart - startTime) / 1000.0f));
}
