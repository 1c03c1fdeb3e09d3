/*
 * Syncs from the mixer wait in a queue under one mutex until the play position reaches their
 * frame, and are then called in stream order. A second mutex is held during each release, so Drop
 * and HoldReleases wait for a release under way to finish.
 */
#include "music/heard_syncs.h"

#include <vector>

void HeardSyncs::Hold(const HeldSync& sync) {
    {
        std::lock_guard lock(mutex);
        queue.Hold(sync);
    }
    changed.notify_all();
}

void HeardSyncs::Drop(DWORD music) {
    std::lock_guard noRelease(releasing);
    std::lock_guard lock(mutex);
    queue.Drop(music);
}

std::unique_lock<std::mutex> HeardSyncs::HoldReleases() {
    return std::unique_lock(releasing);
}

void HeardSyncs::ReleaseDue() {
    std::lock_guard calling(releasing);
    const std::uint64_t heard = played();
    std::vector<HeldSync> due;
    {
        std::lock_guard lock(mutex);
        queue.TakeDue(heard, due);
    }
    for (const HeldSync& sync : due) {
        // The callbacks run after the queue lock is let go, so the mixer's Hold is not blocked
        // while they run.
        Released(sync, heard);
        sync.proc(sync.handle, sync.music, sync.data, sync.user);
    }
}
