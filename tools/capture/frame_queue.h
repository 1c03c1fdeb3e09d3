#pragma once
// The hand-over from the frame thread to the encoder: a bounded queue of
// frames and one worker thread that passes each to a handler (the video, the
// PNGs, the stills). The frame thread only waits when the queue is full, that
// is when the encoder is the slowest stage; buffers are recycled, so a frame
// costs no allocation once the queue has filled.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class FrameQueue {
public:
    // Runs on the worker thread, in frame order, with the frame as read back
    // (bottom row first); false stops the queue.
    using Handler = std::function<bool(std::int64_t frame, const std::vector<std::uint8_t>& rgba)>;

    FrameQueue(int width, int height, std::size_t capacity, Handler handler);
    ~FrameQueue();

    // Takes the frame (bottom row first, as read back) by swapping buffers
    // with *pixels. Waits while the queue is full. False once the handler failed.
    bool Push(std::int64_t frame, std::vector<std::uint8_t>& pixels);
    // Waits until every frame pushed has been handled; false if any failed.
    bool Finish();

    double PushWaitSeconds() const { return pushWait; }  // frame thread, queue full
    double HandleSeconds() const { return handleTime; }  // worker: in the handler
    double WorkerCpuSeconds() const { return workerCpu; }

private:
    struct Item {
        std::int64_t frame;
        std::vector<std::uint8_t> pixels;
    };
    void Work();

    int width, height;
    std::size_t capacity;
    Handler handler;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Item> items;
    std::vector<std::vector<std::uint8_t>> spare;
    bool closing = false;
    bool failed = false;
    bool busy = false;
    double pushWait = 0, handleTime = 0, workerCpu = 0;
    std::thread worker;
};
