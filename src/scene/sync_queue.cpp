#include "scene/sync_queue.h"

void SyncQueue::Push(const MusicSync& sync) {
    const std::uint64_t h = head.load(std::memory_order_relaxed);
    std::uint64_t t = tail.load(std::memory_order_acquire);
    if (h - t >= Capacity) {
        // Full: retire the oldest. If the consumer took it meanwhile, there is room anyway.
        if (tail.compare_exchange_strong(t, t + 1, std::memory_order_acq_rel)) {
            dropped.fetch_add(1, std::memory_order_relaxed);
        }
    }
    Slot& slot = slots[h % Capacity];
    // Each field is stored with release, so a reader that sees a new field
    // also sees the odd stamp stored before it and knows the slot is changing.
    slot.stamp.store(2 * h + 1, std::memory_order_relaxed);
    slot.syncHandle.store(sync.syncHandle, std::memory_order_release);
    slot.channel.store(sync.channel, std::memory_order_release);
    slot.data.store(sync.data, std::memory_order_release);
    slot.user.store(sync.user, std::memory_order_release);
    slot.stamp.store(2 * h + 2, std::memory_order_release);
    head.store(h + 1, std::memory_order_release);
}

bool SyncQueue::Pop(MusicSync& sync) {
    for (;;) {
        std::uint64_t t = tail.load(std::memory_order_acquire);
        const std::uint64_t h = head.load(std::memory_order_acquire);
        if (t >= h) return false;
        const Slot& slot = slots[t % Capacity];
        const std::uint64_t before = slot.stamp.load(std::memory_order_acquire);
        if (before != 2 * t + 2) continue;  // overwritten by a newer sync: the tail moved on
        sync.syncHandle = slot.syncHandle.load(std::memory_order_acquire);
        sync.channel = slot.channel.load(std::memory_order_acquire);
        sync.data = slot.data.load(std::memory_order_acquire);
        sync.user = slot.user.load(std::memory_order_acquire);
        if (slot.stamp.load(std::memory_order_relaxed) != before) continue;
        if (tail.compare_exchange_strong(t, t + 1, std::memory_order_acq_rel)) return true;
    }
}
