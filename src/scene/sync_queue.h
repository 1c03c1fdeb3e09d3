#pragma once
// Bounded lock-free queue carrying music syncs from the music layer (one
// producer at a time: its releasing thread, or a skip on the frame thread
// while the releases are held, the hand-over ordered by that lock) to the
// frame thread (one consumer). When the frame thread falls behind, the
// producer drops the oldest sync and counts it, so a stalled frame never
// blocks the music. Each slot carries a sequence stamp: a consumer that
// reads a slot while the producer reuses it sees the stamp change and retries.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

struct MusicSync {
    std::uint32_t syncHandle;
    std::uint32_t channel;
    std::uint32_t data;
    std::uintptr_t user;
};

class SyncQueue {
public:
    static constexpr std::size_t Capacity = 256;

    // Producer side: one thread at a time.
    void Push(const MusicSync& sync);

    // Consumer side (the frame thread). False when empty.
    bool Pop(MusicSync& sync);

    std::uint64_t Dropped() const { return dropped.load(std::memory_order_relaxed); }

private:
    struct Slot {
        std::atomic<std::uint64_t> stamp{0};  // 2n + 2 once sync n is complete, odd while written
        std::atomic<std::uint32_t> syncHandle{0};
        std::atomic<std::uint32_t> channel{0};
        std::atomic<std::uint32_t> data{0};
        std::atomic<std::uintptr_t> user{0};
    };

    std::array<Slot, Capacity> slots;
    std::atomic<std::uint64_t> head{0};  // next index to write, producer only
    std::atomic<std::uint64_t> tail{0};  // next index to read
    std::atomic<std::uint64_t> dropped{0};
};
