/*
 * Runs a bounded producer-consumer queue. Push swaps the caller's buffer for a recycled one and
 * enqueues it, waiting while capacity items are queued; the worker thread started in the
 * constructor takes items in order and calls the handler outside the lock. A handler failure sets
 * failed, drops the queued items and wakes any waiting Push. Finish sets closing and joins the
 * worker once the queue is drained.
 */
#include "frame_queue.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "thread_times.h"

namespace {
using Clock = std::chrono::steady_clock;
double Since(Clock::time_point mark) {
    return std::chrono::duration<double>(Clock::now() - mark).count();
}
}  // namespace

FrameQueue::FrameQueue(int width, int height, std::size_t capacity, Handler handler)
    : width(width), height(height), capacity(capacity), handler(std::move(handler)) {
    worker = std::thread([this] { Work(); });
}

FrameQueue::~FrameQueue() {
    Finish();
}

bool FrameQueue::Push(std::int64_t frame, std::vector<std::uint8_t>& pixels) {
    std::unique_lock lock(mutex);
    if (items.size() >= capacity && !failed) {
        const auto mark = Clock::now();
        changed.wait(lock, [this] { return items.size() < capacity || failed; });
        pushWait += Since(mark);
    }
    if (failed) return false;
    // The caller gets back a spare buffer in place of its pixels, or an empty one before any
    // buffer has been returned.
    std::vector<std::uint8_t> taken;
    if (!spare.empty()) {
        taken = std::move(spare.back());
        spare.pop_back();
    }
    taken.swap(pixels);
    items.push_back(Item{frame, std::move(taken)});
    changed.notify_all();
    return true;
}

bool FrameQueue::Finish() {
    {
        std::unique_lock lock(mutex);
        closing = true;
        changed.notify_all();
    }
    if (worker.joinable()) worker.join();
    return !failed;
}

void FrameQueue::Work() {
    pthread_setname_np(pthread_self(), "capture-encode");
    for (;;) {
        Item item;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return !items.empty() || closing; });
            // Closing ends the loop only once the queue is empty, so every pushed frame is handled
            // first.
            if (items.empty()) break;
            item = std::move(items.front());
            items.pop_front();
            changed.notify_all();
        }
        const auto mark = Clock::now();
        const bool ok = handler(item.frame, item.pixels);
        const double handling = Since(mark);
        std::unique_lock lock(mutex);
        handleTime += handling;
        spare.push_back(std::move(item.pixels));
        if (!ok) {
            failed = true;
            items.clear();
            changed.notify_all();
            break;
        }
    }
    workerCpu = CallingThreadCpuSeconds();
}
