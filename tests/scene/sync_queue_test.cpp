/*
 * Checks SyncQueue, a fixed-capacity first-in, first-out queue of MusicSync records. Push adds at
 * the tail, and Pop copies the head into its argument or returns false when the queue is empty. A
 * Push into a full queue discards the oldest entry and increments Dropped. The last test runs Push
 * and Pop on separate threads.
 */
#include "scene/sync_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(SyncQueueTest, DeliversInOrder) {
    SyncQueue queue;
    // The fields are syncHandle, channel, data and user, in that order, as the checks on
    // syncHandle and user show.
    for (std::uint32_t i = 0; i < 10; ++i) queue.Push(MusicSync{i, i + 1, i + 2, i + 3});
    MusicSync sync{};
    for (std::uint32_t i = 0; i < 10; ++i) {
        ASSERT_TRUE(queue.Pop(sync));
        EXPECT_EQ(sync.syncHandle, i);
        EXPECT_EQ(sync.user, i + 3);
    }
    EXPECT_FALSE(queue.Pop(sync));
}

TEST(SyncQueueTest, FullQueueDropsTheOldestAndCountsIt) {
    SyncQueue queue;
    const std::uint32_t total = SyncQueue::Capacity + 5;
    // Capacity + 5 pushes discard entries 0 to 4, so the head now holds data 5 and the tail holds
    // total - 1.
    for (std::uint32_t i = 0; i < total; ++i) queue.Push(MusicSync{0, 0, i, 1});
    EXPECT_EQ(queue.Dropped(), 5u);
    MusicSync sync{};
    ASSERT_TRUE(queue.Pop(sync));
    EXPECT_EQ(sync.data, 5u) << "the five oldest went";
    std::uint32_t last = sync.data;
    while (queue.Pop(sync)) last = sync.data;
    EXPECT_EQ(last, total - 1);
}

// Producer and consumer on two threads: every sync arrives intact and in
// order, or is counted as dropped. Run under ThreadSanitizer by make test-tsan.
TEST(SyncQueueTest, ProducerAndConsumerThreadsAgree) {
    SyncQueue queue;
    constexpr std::uint32_t total = 200000;
    std::thread producer([&] {
        for (std::uint32_t i = 1; i <= total; ++i)
            queue.Push(MusicSync{i, i ^ 0x5A5A5A5Au, i * 3, i});
    });
    std::uint64_t received = 0;
    std::uint32_t previous = 0;
    bool intact = true;
    MusicSync sync{};
    // Busy-waits until the final handle arrives. A full queue drops the oldest entry, so the
    // newest push is never the one lost and the loop ends.
    for (;;) {
        if (queue.Pop(sync)) {
            intact &= sync.channel == (sync.syncHandle ^ 0x5A5A5A5Au) &&
                      sync.data == sync.syncHandle * 3 && sync.user == sync.syncHandle &&
                      sync.syncHandle > previous;
            previous = sync.syncHandle;
            ++received;
            if (sync.syncHandle == total) break;
        }
    }
    producer.join();
    EXPECT_TRUE(intact);
    // No sync may vanish silently: each one is either received or counted as dropped.
    EXPECT_EQ(received + queue.Dropped(), total);
}

}  // namespace
