// The held syncs: kept in stream order whatever order the mixer hands them,
// released once heard (strictly past their frame), dropped per music; and the
// releasing thread never calls a sync beside a Drop or a caller holding the
// releases (a skip calling syncs itself).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "music/heard_syncs.h"
#include "music/held_sync_queue.h"

namespace {

void Ignore(HSYNC, DWORD, DWORD, void*) {}

HeldSync Sync(std::uint64_t frame, DWORD music, DWORD data) {
    return HeldSync{frame, Ignore, 1, music, data, nullptr};
}

std::vector<DWORD> DataOf(const std::vector<HeldSync>& syncs) {
    std::vector<DWORD> data;
    for (const HeldSync& sync : syncs) data.push_back(sync.data);
    return data;
}

TEST(HeldSyncQueueTest, ReleasesInStreamOrderOnceHeardAndDropsPerMusic) {
    HeldSyncQueue queue;
    // Two musics in turn: music 2's notes come after music 1's later ones;
    // 3 and 4 share a frame and keep the order they came in.
    queue.Hold(Sync(100, 1, 1));
    queue.Hold(Sync(300, 1, 3));
    queue.Hold(Sync(50, 2, 0));
    queue.Hold(Sync(300, 2, 4));
    queue.Hold(Sync(200, 2, 2));
    ASSERT_EQ(queue.NextFrame(), 50u);

    struct Case {
        std::uint64_t heard;
        std::vector<DWORD> due;
    };
    const Case cases[] = {
        {0, {}},        // nothing heard
        {50, {}},       // being played, not yet heard
        {51, {0}},      // played past
        {101, {1}},     //
        {101, {}},      // taken once only
        {300, {2}},     //
        {301, {3, 4}},  // one frame, in the order held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        std::vector<HeldSync> due;
        queue.TakeDue(c.heard, due);
        EXPECT_EQ(DataOf(due), c.due);
    }
    EXPECT_TRUE(queue.Empty());

    queue.Hold(Sync(10, 1, 5));
    queue.Hold(Sync(20, 2, 6));
    queue.Hold(Sync(30, 1, 7));
    queue.Drop(1);
    std::vector<HeldSync> due;
    queue.TakeDue(1000, due);
    EXPECT_EQ(DataOf(due), std::vector<DWORD>{6});
}

// A sync whose callback waits at a gate the test opens.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    std::atomic<int> calls{0};

    static void Proc(HSYNC, DWORD, DWORD, void* user) {
        auto& gate = *static_cast<Gate*>(user);
        std::unique_lock lock(gate.mutex);
        gate.entered = true;
        gate.changed.notify_all();
        gate.changed.wait(lock, [&gate] { return gate.open; });
        ++gate.calls;
    }
    void WaitEntered() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(HeardSyncsTest, DropWaitsForTheReleaseUnderWay) {
    std::atomic<std::uint64_t> heard{0};
    HeardSyncs syncs([&heard] { return heard.load(); }, 44100);
    Gate gate;
    syncs.Hold(HeldSync{10, Gate::Proc, 1, 1, 0, &gate});
    syncs.Hold(HeldSync{10, Gate::Proc, 2, 1, 0, &gate});
    heard = 11;
    gate.WaitEntered();  // the first sync is being called

    std::atomic<bool> dropped{false};
    std::thread dropper([&] {
        syncs.Drop(1);
        dropped = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(dropped) << "Drop returned while a sync of the music was being called";
    gate.Open();
    dropper.join();
    // Both were taken for the release under way: Drop comes after it.
    EXPECT_EQ(gate.calls, 2);
}

TEST(HeardSyncsTest, NothingIsReleasedWhileTheReleasesAreHeld) {
    std::atomic<std::uint64_t> heard{0};
    HeardSyncs syncs([&heard] { return heard.load(); }, 44100);
    Gate gate;
    gate.open = true;
    syncs.Hold(HeldSync{10, Gate::Proc, 1, 1, 0, &gate});
    {
        const auto noRelease = syncs.HoldReleases();
        heard = 11;
        // The releasing thread looks at least every 5 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(gate.calls, 0);
    }
    gate.WaitEntered();
    EXPECT_TRUE(gate.entered);
}

}  // namespace
