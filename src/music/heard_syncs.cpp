#include "music/heard_syncs.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {
// How long the releasing thread sleeps at most between looks at the play
// position: a sync reaches its scene at most this long after its note.
constexpr auto LongestWait = std::chrono::milliseconds(5);
constexpr auto ShortestWait = std::chrono::milliseconds(1);
}  // namespace

HeardSyncs::HeardSyncs(PlayPosition played, int rate)
    : played(std::move(played)), rate(rate), releaser([this] { Run(); }) {}

HeardSyncs::~HeardSyncs() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        held.clear();
    }
    changed.notify_all();
    if (releaser.joinable()) releaser.join();
}

void HeardSyncs::Hold(const HeldSync& sync) {
    {
        std::lock_guard lock(mutex);
        // Two musics mixed into one buffer hold their notes in turn, so a
        // note may come after a later one.
        const auto place = std::upper_bound(
            held.begin(), held.end(), sync.frame,
            [](std::uint64_t frame, const HeldSync& other) { return frame < other.frame; });
        held.insert(place, sync);
    }
    changed.notify_all();
}

void HeardSyncs::Drop(DWORD music) {
    std::lock_guard lock(mutex);
    std::erase_if(held, [music](const HeldSync& sync) { return sync.music == music; });
}

void HeardSyncs::ReleaseDue() {
    const std::uint64_t heard = played();
    std::vector<HeldSync> due;
    {
        std::lock_guard lock(mutex);
        // A frame has been heard once the device has played past it.
        while (!held.empty() && held.front().frame < heard) {
            due.push_back(held.front());
            held.pop_front();
        }
    }
    for (const HeldSync& sync : due) sync.proc(sync.handle, sync.music, sync.data, sync.user);
}

void HeardSyncs::Run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        if (held.empty()) {
            changed.wait(lock, [this] { return stopping || !held.empty(); });
            continue;
        }
        lock.unlock();
        ReleaseDue();
        const std::uint64_t heard = played();
        lock.lock();
        if (stopping || held.empty()) continue;
        // Sleep until the next note is due by the stream's rate, but look
        // again often: the position is only an estimate between reports.
        const std::uint64_t next = held.front().frame;
        const auto due = std::chrono::microseconds(
            next >= heard ? (next + 1 - heard) * 1000000 / static_cast<std::uint64_t>(rate) : 0);
        const auto wait = std::clamp<std::chrono::microseconds>(due, ShortestWait, LongestWait);
        changed.wait_for(lock, wait, [this] { return stopping; });
    }
}
