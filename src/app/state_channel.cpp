#include "app/state_channel.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "demo/show_state.h"
#include "demo/timeline.h"
#include "scene/scene_manager.h"

namespace {

constexpr const char* ChannelVariable = "TESSEL_STATE";
// Time lines come this often (in show milliseconds) at most, enough to wait on
// and too few to cost a frame anything.
constexpr std::int32_t TimeLineInterval = 250;

std::FILE* channel = nullptr;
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

void ReportSync(std::uintptr_t instrument) {
    ReportState("sync %u %.3f", static_cast<unsigned>(instrument), Seconds(ShowMilliseconds()));
}

}  // namespace

bool OpenStateChannel() {
    const char* path = std::getenv(ChannelVariable);
    if (!path || !*path) return true;
    // Binary, so that a line ends in "\n" on Windows too, as the readers expect.
    channel = std::fopen(path, "wb");
    if (!channel) {
        std::fprintf(stderr, "tessel: cannot write the state channel %s\n", path);
        return false;
    }
    return true;
}

void CloseStateChannel() {
    if (channel) std::fclose(channel);
    channel = nullptr;
}

bool StateChannelOpen() {
    return channel != nullptr;
}

void ReportState(const char* format, ...) {
    if (!channel) return;
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(channel, format, arguments);
    va_end(arguments);
    std::fputc('\n', channel);
    std::fflush(channel);
}

void ReportStateAtShowTime(const char* event) {
    ReportState("%s %.3f", event, Seconds(ShowMilliseconds()));
}

void ReportLoop(int loop) {
    framesShown = 0;
    ReportState("loop %d", loop);
    reportedScene = nullptr;
    nextTimeLine = 0;
}

void ReportFrameState() {
    if (!channel || !sceneManager) return;
    // Syncs are watched from the first frame of the loop on, so that a start
    // part-way, which steps through the earlier notes, does not report them.
    if (!reportedScene) sceneManager->WatchSyncs(ReportSync);

    const std::int32_t now = ShowMilliseconds();
    const Scene* current = sceneManager->CurrentScene();
    ++framesShown;
    if (current != reportedScene) {
        ReportState("scene %s %.3f", NameOf(current), Seconds(now));
        reportedScene = current;
    }
    if (now >= nextTimeLine) {
        ReportState("time %.3f %.3f %ld", Seconds(now), static_cast<double>(frameDuration),
                    framesShown);
        nextTimeLine = (now / TimeLineInterval + 1) * TimeLineInterval;
    }
}
