/*
 * Keeps held syncs in a deque sorted by frame: Hold inserts by binary search, Drop filters by
 * music, and TakeDue pops from the heard front.
 */
#include "music/held_sync_queue.h"

#include <algorithm>

void HeldSyncQueue::Hold(const HeldSync& sync) {
    const auto place = std::upper_bound(
        held.begin(), held.end(), sync.frame,
        [](std::uint64_t frame, const HeldSync& other) { return frame < other.frame; });
    held.insert(place, sync);
}

void HeldSyncQueue::Drop(DWORD music) {
    std::erase_if(held, [music](const HeldSync& sync) { return sync.music == music; });
}

void HeldSyncQueue::TakeDue(std::uint64_t heard, std::vector<HeldSync>& due) {
    // The sorted order lets the loop stop at the first frame not yet heard.
    while (!held.empty() && held.front().frame < heard) {
        due.push_back(held.front());
        held.pop_front();
    }
}
