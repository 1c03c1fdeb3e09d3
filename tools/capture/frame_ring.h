#pragma once
// Frames in flight between the frame thread and the read-back. Each frame is
// drawn into one of a few off-screen framebuffers of its own with a fence
// behind it. A reading thread, on a second context that shares the
// framebuffers' colour buffers, waits for each fence in turn, reads the
// frame and hands it on. So the frame thread never waits for a frame to be
// rasterised nor read: it steps and submits the next one while the
// renderer's threads still rasterise this one, and only waits when every
// slot is in flight.
//
// Mesa's software rasterisers read back on the calling thread at the call,
// after waiting for everything that context has queued (measured: 12 to 24 ms
// of waiting a frame at 720p, for 0.6 ms of copying), which is why the read
// runs on a context and a thread of its own rather than behind the draw.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FrameRing {
public:
    // Runs on the reading thread with each frame, in the order drawn, as the
    // renderer left it: RGBA, bottom row first. It may keep the buffer (swap
    // it out). False stops the ring.
    using Sink = std::function<bool(std::int64_t frame, std::vector<std::uint8_t>& pixels)>;

    // Stage times, seconds.
    struct Times {
        double queueing = 0;         // frame thread: the fence and the flush
        double waitingSlot = 0;      // frame thread: every slot in flight
        double waitingRenderer = 0;  // reading thread: for the frame's fence
        double copying = 0;          // reading thread: the read into memory
        double readerCpu = 0;        // reading thread's processor time
    };

    FrameRing() = default;
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;
    ~FrameRing();

    // Needs the headless context current, of width x height. Starts the
    // reading thread on a context of its own.
    bool Open(int width, int height, int slots, Sink sink, std::string* error);

    // Before the draw of a kept frame: binds a free slot's framebuffer,
    // waiting while every slot is in flight.
    void BeginFrame();
    // After the draw: puts the frame in flight; frame is its index.
    void EndFrame(std::int64_t frame);
    // Waits for every frame in flight to be handed on and ends the reading
    // thread; false if the sink failed or the reading context could not run.
    bool Finish();
    // The sink failed: frames no longer reach it.
    bool Failed() const { return failed; }

    // Complete once Finish has returned.
    const Times& StageTimes() const { return times; }

private:
    struct Slot {
        unsigned fbo = 0;          // the frame thread's
        unsigned colorBuffer = 0;  // shared with the reading context
        bool inFlight = false;
    };
    struct Pending {
        std::size_t slot;
        void* fence;
        std::int64_t frame;
    };
    void Read(std::promise<std::string>* started);
    // On the reading context: its framebuffers over the slots' colour
    // buffers; false when it cannot read them.
    bool AttachSlots(const std::vector<unsigned>& readFramebuffers);
    // Until Finish: each frame handed on once its fence has signalled.
    void ReadFrames(const std::vector<unsigned>& readFramebuffers);

    int width = 0, height = 0;
    std::vector<Slot> slots;
    std::size_t next = 0;  // slot of the next frame
    Sink sink;
    Times times;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Pending> pending;
    bool closing = false;
    std::atomic<bool> failed{false};
    std::thread reader;
};
