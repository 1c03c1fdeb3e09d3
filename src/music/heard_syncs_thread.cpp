// The held syncs' releaser on a system with threads: a thread of its own that
// sleeps until the next note is due by the stream's rate.
#include <algorithm>
#include <chrono>
#include <thread>

#include "music/heard_syncs.h"

namespace {
// How long the releasing thread sleeps at most between looks at the play
// position: a sync reaches its scene at most this long after its note.
constexpr auto LongestWait = std::chrono::milliseconds(5);
constexpr auto ShortestWait = std::chrono::milliseconds(1);
}  // namespace

struct HeardSyncs::Releaser {
    explicit Releaser(HeardSyncs& syncs) : thread([&syncs] { Run(syncs); }) {}

    static void Run(HeardSyncs& syncs) {
        std::unique_lock lock(syncs.mutex);
        while (!syncs.stopping) {
            if (syncs.queue.Empty()) {
                syncs.changed.wait(lock,
                                   [&syncs] { return syncs.stopping || !syncs.queue.Empty(); });
                continue;
            }
            lock.unlock();
            syncs.ReleaseDue();
            const std::uint64_t heard = syncs.played();
            lock.lock();
            if (syncs.stopping || syncs.queue.Empty()) continue;
            // Sleep until the next note is due by the stream's rate, but look
            // again often: the position is only an estimate between reports.
            const std::uint64_t next = syncs.queue.NextFrame();
            const auto due =
                std::chrono::microseconds(next >= heard ? (next + 1 - heard) * 1000000 /
                                                              static_cast<std::uint64_t>(syncs.rate)
                                                        : 0);
            const auto wait = std::clamp<std::chrono::microseconds>(due, ShortestWait, LongestWait);
            syncs.changed.wait_for(lock, wait, [&syncs] { return syncs.stopping; });
        }
    }

    std::thread thread;
};

HeardSyncs::HeardSyncs(PlayPosition played, int rate)
    : played(std::move(played)), rate(rate), releaser(std::make_unique<Releaser>(*this)) {}

HeardSyncs::~HeardSyncs() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        queue.Clear();
    }
    changed.notify_all();
    releaser->thread.join();
}

void HeardSyncs::Released(const HeldSync&, std::uint64_t) const {}
