// ---------------------------------------------------------------------------
// The page's heartbeat
// STANDS IN FOR: the threads the native programs run beside the frame loop
//   (the audio device's mixer, the releaser of held syncs), in a browser
//   page, which has one thread.
// LIMITATIONS: a beat never runs during a frame step: a step that holds the
//   page delays every job by as long (the sound queue is filled far enough
//   ahead for it; how late a sync may be is counted in the page).
// DEPENDENCIES: emscripten (timers, requestAnimationFrame).
// ---------------------------------------------------------------------------
#include "platform/page/page_tick_web.h"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <array>

namespace {

// While the page idles between frames, a job waits at most this long.
constexpr double BeatMilliseconds = 4;

std::array<void (*)(), static_cast<int>(PageTickJob::Count)> jobs{};
long beatTimer = 0;
bool frameLoopRunning = false;

bool AnyJob() {
    for (auto* job : jobs) {
        if (job) return true;
    }
    return false;
}

void Beat() {
    // A job may clear itself or another: each is read as its turn comes.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (auto* job = jobs[i]) job();
    }
}

void OnBeatTimer(void*) {
    Beat();
}

EM_BOOL OnAnimationFrame(double, void*) {
    frameLoopRunning = AnyJob();
    if (!frameLoopRunning) return EM_FALSE;
    Beat();
    return EM_TRUE;
}

}  // namespace

void SetPageTickJob(PageTickJob job, void (*run)()) {
    const bool wasBeating = AnyJob();
    jobs[static_cast<int>(job)] = run;
    const bool beating = AnyJob();
    if (beating && !wasBeating) {
        beatTimer = emscripten_set_interval(OnBeatTimer, BeatMilliseconds, nullptr);
        if (!frameLoopRunning) {
            frameLoopRunning = true;
            emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
        }
    } else if (!beating && wasBeating) {
        emscripten_clear_interval(beatTimer);
    }
}
