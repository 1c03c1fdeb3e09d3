#pragma once
// Frames in flight between the frame thread and the read-back. Each frame is
// drawn into one of a few off-screen framebuffers of its own with a fence
// behind it, and its pixels are read only once that fence has signalled. So
// the frame thread goes on to the next frame while the renderer's threads
// still rasterise this one, and it only waits when every slot is busy.
//
// On a hardware driver the read into a pixel-buffer object is queued right
// behind the draw, where it runs as a copy on the device. Mesa's software
// rasterisers instead do that read on the calling thread at the call, after
// waiting for the frame to be rasterised (measured: 120 ms a frame on the
// frame thread at 720p), so there the read waits for the fence and goes
// straight into the frame's buffer, one copy and no wait.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FrameRing {
public:
    // Receives each frame, in the order drawn, as the renderer left it: RGBA,
    // bottom row first. It may keep the buffer (swap it out).
    using Sink = std::function<void(std::int64_t frame, std::vector<std::uint8_t>& pixels)>;

    // Stage times of the frame thread, seconds.
    struct Times {
        double queueing = 0;  // the fence and the flush (and on hardware the queued read)
        double waiting = 0;   // for the renderer, with every slot busy (or at the end)
        double copying = 0;   // mapping the buffer and copying the frame out
    };

    FrameRing() = default;
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;
    ~FrameRing();

    // Needs the headless context current, of width x height.
    bool Open(int width, int height, int slots, Sink sink, std::string* error);

    // Before the draw of a kept frame: binds a free slot's framebuffer,
    // handing on finished frames first (and waiting if none is free).
    void BeginFrame();
    // After the draw: queues its read-back; frame is its index.
    void EndFrame(std::int64_t frame);
    // Hands on the frames whose read-back has already finished, without waiting.
    void Poll();
    // Waits for every frame in flight and hands it on.
    void Drain();

    const Times& StageTimes() const { return times; }
    bool ReadsThroughBufferObjects() const { return queuedRead; }

private:
    struct Slot {
        unsigned fbo = 0, pbo = 0;
        void* fence = nullptr;
        std::int64_t frame = -1;
    };
    void Collect(Slot& slot, bool wait);

    int width = 0, height = 0;
    std::vector<Slot> slots;
    std::size_t next = 0;    // slot of the next frame
    std::size_t oldest = 0;  // oldest slot in flight
    std::size_t inFlight = 0;
    bool queuedRead = false;
    Sink sink;
    std::vector<std::uint8_t> staging;
    Times times;
};
