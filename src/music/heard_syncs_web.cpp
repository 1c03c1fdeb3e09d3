// ---------------------------------------------------------------------------
// Held syncs in a browser page
// STANDS IN FOR: the releasing thread of heard_syncs_thread.cpp, which calls
//   the held syncs as their notes are heard; a page that must run from any
//   static host has no threads (no SharedArrayBuffer).
// LIMITATIONS: the held syncs are looked at at the page's beat
//   (page_tick_web.h: a browser timer every few milliseconds and once per
//   animation frame, after the sound's pump), which never runs while the
//   show's frame step runs (the page is single-threaded). So a sync is
//   released at the first look after its note is heard: it is late by at
//   most the wait between two looks (the step under way and whatever else
//   the browser does meanwhile; each look is reported, and the page keeps
//   the longest wait) and a step of the engine's sound clock. One output at
//   a time. Each release is reported with how long after its note was heard
//   it came, by the audio clock.
// DEPENDENCIES: the page's beat (platform/page/page_tick_web.h), the show's
//   report (platform/report/show_report.h).
// ---------------------------------------------------------------------------
#include "music/heard_syncs.h"
#include "platform/page/page_tick_web.h"
#include "platform/report/show_report.h"

struct HeardSyncs::Releaser {
    explicit Releaser(HeardSyncs& syncs) {
        active = &syncs;
        SetPageTickJob(PageTickJob::HeldSyncs, Look);
    }
    ~Releaser() {
        active = nullptr;
        SetPageTickJob(PageTickJob::HeldSyncs, nullptr);
    }

    static void Look() {
        if (!active) return;
        ReportLook();
        if (!active->queue.Empty()) active->ReleaseDue();
    }

    // One output at a time.
    static inline HeardSyncs* active = nullptr;
};

HeardSyncs::HeardSyncs(PlayPosition played, int rate)
    : played(std::move(played)), rate(rate), releaser(std::make_unique<Releaser>(*this)) {}

HeardSyncs::~HeardSyncs() {
    releaser.reset();
    queue.Clear();
}

void HeardSyncs::Released(const HeldSync& sync, std::uint64_t heard) const {
    ReportReleased(static_cast<double>(heard - sync.frame) * 1000.0 / rate);
}
