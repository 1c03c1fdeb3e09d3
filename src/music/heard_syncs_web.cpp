// ---------------------------------------------------------------------------
// Held syncs in a browser page
// STANDS IN FOR: the thread of heard_syncs.cpp that releases the syncs as
//   their notes are heard; a page that must run from any static host has no
//   threads (no SharedArrayBuffer).
// LIMITATIONS: the held syncs are looked at by a browser timer every few
//   milliseconds and once per animation frame. Neither runs while the show's
//   frame step runs (the page is single-threaded), so a sync waits at most
//   for the step under way: it reaches its scene in the step after its note
//   is heard. One output at a time. Each release is counted in the page's
//   window.tesselStats (syncsDelivered, syncLateMs: how long after its note
//   was heard, by the audio clock).
// DEPENDENCIES: emscripten (timers, requestAnimationFrame, JS).
// ---------------------------------------------------------------------------
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <vector>

#include "music/heard_syncs.h"
#include "platform/page/page_stats_web.h"

namespace {

// A sync reaches its scene at most this long after its note while the page idles.
constexpr double TimerMilliseconds = 4;

HeardSyncs* active = nullptr;
long timer = 0;
bool frameLoopStarted = false;

void NoteSyncReleased(double lateMilliseconds) {
    PageStatsSyncReleased(lateMilliseconds);
}

}  // namespace

// The releasing hook the timers call; the class keeps ReleaseDue private.
struct HeardSyncsTicker {
    static void Tick() {
        if (active) active->ReleaseDue();
    }
};

namespace {

void OnTimer(void*) {
    HeardSyncsTicker::Tick();
}

EM_BOOL OnAnimationFrame(double, void*) {
    HeardSyncsTicker::Tick();
    return EM_TRUE;  // for the life of the page: it looks only at the active syncs
}

}  // namespace

HeardSyncs::HeardSyncs(PlayPosition played, int rate) : played(std::move(played)), rate(rate) {
    active = this;
    timer = emscripten_set_interval(OnTimer, TimerMilliseconds, nullptr);
    if (!frameLoopStarted) {
        emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
        frameLoopStarted = true;
    }
}

HeardSyncs::~HeardSyncs() {
    if (active == this) {
        active = nullptr;
        emscripten_clear_interval(timer);
    }
    held.clear();
}

void HeardSyncs::Hold(const HeldSync& sync) {
    // Two musics mixed into one buffer hold their notes in turn, so a note may
    // come after a later one.
    const auto place = std::upper_bound(
        held.begin(), held.end(), sync.frame,
        [](std::uint64_t frame, const HeldSync& other) { return frame < other.frame; });
    held.insert(place, sync);
}

void HeardSyncs::Drop(DWORD music) {
    std::erase_if(held, [music](const HeldSync& sync) { return sync.music == music; });
}

void HeardSyncs::ReleaseDue() {
    if (held.empty()) return;
    const std::uint64_t heard = played();
    std::vector<HeldSync> due;
    // A frame has been heard once the output has played past it.
    while (!held.empty() && held.front().frame < heard) {
        due.push_back(held.front());
        held.pop_front();
    }
    for (const HeldSync& sync : due) {
        NoteSyncReleased(static_cast<double>(heard - sync.frame) * 1000.0 / rate);
        sync.proc(sync.handle, sync.music, sync.data, sync.user);
    }
}
