// ---------------------------------------------------------------------------
// Held syncs in a browser page
// STANDS IN FOR: the releasing thread of heard_syncs_thread.cpp, which calls
//   the held syncs as their notes are heard; a page that must run from any
//   static host has no threads (no SharedArrayBuffer).
// LIMITATIONS: the held syncs are looked at by a browser timer every few
//   milliseconds and once per animation frame. Neither runs while the show's
//   frame step runs (the page is single-threaded), so a sync is released at
//   the first look after its note is heard: it is late by at most the wait
//   between two looks (the step under way and whatever else the browser
//   does meanwhile; the page counts it in syncLookGapMaxMs), and a step of
//   the engine's sound clock. One output at a time. Each release is counted in the page's
//   window.tesselStats (syncsDelivered, syncLateMs: how long after its note
//   was heard, by the audio clock).
// DEPENDENCIES: emscripten (timers, requestAnimationFrame), the page's
//   counters (platform/page/page_stats_web.h).
// ---------------------------------------------------------------------------
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include "music/heard_syncs.h"
#include "platform/page/page_stats_web.h"

namespace {

// A sync reaches its scene at most this long after its note while the page idles.
constexpr double TimerMilliseconds = 4;

bool frameLoopStarted = false;

}  // namespace

struct HeardSyncs::Releaser {
    explicit Releaser(HeardSyncs& syncs) {
        active = &syncs;
        timer = emscripten_set_interval(OnTimer, TimerMilliseconds, nullptr);
        if (!frameLoopStarted) {
            emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
            frameLoopStarted = true;
        }
    }
    ~Releaser() {
        active = nullptr;
        emscripten_clear_interval(timer);
    }

    static void Tick() {
        if (!active) return;
        PageStatsSyncLook();
        if (!active->queue.Empty()) active->ReleaseDue();
    }
    static void OnTimer(void*) { Tick(); }
    // The loop runs while an output is active and ends with the first frame
    // after it: a loop left running would keep the instance, its memory and
    // all, reachable from the page's frame callbacks after the showing.
    static EM_BOOL OnAnimationFrame(double, void*) {
        if (!active) {
            frameLoopStarted = false;
            return EM_FALSE;
        }
        Tick();
        return EM_TRUE;
    }

    // One output at a time.
    static inline HeardSyncs* active = nullptr;
    long timer = 0;
};

HeardSyncs::HeardSyncs(PlayPosition played, int rate)
    : played(std::move(played)), rate(rate), releaser(std::make_unique<Releaser>(*this)) {}

HeardSyncs::~HeardSyncs() {
    releaser.reset();
    queue.Clear();
}

void HeardSyncs::Released(const HeldSync& sync, std::uint64_t heard) const {
    PageStatsSyncReleased(static_cast<double>(heard - sync.frame) * 1000.0 / rate);
}
