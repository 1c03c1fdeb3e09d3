#pragma once
// How far a device has played, from what the backends can learn of it. Written
// once here; each backend feeds it what its system reports.

#include <cstdint>
#include <mutex>

// A device counter of 32 bits (waveOut's sample or byte position) widened to
// 64, so that the position keeps counting past its wrap (27 hours of samples,
// 6.8 hours of bytes at 44.1 kHz stereo). Readings must come at least once
// per wrap, which a player polling every few milliseconds does.
class WidenedCounter {
public:
    std::uint64_t Widen(std::uint32_t reading) {
        const std::uint32_t step = reading - static_cast<std::uint32_t>(value);
        value += step;
        return value;
    }

private:
    std::uint64_t value = 0;
};

// The play position of a device that reports nothing but its requests for
// more (SDL2): at each request the device still holds `heldFrames` of what it
// was given, and plays on at the stream's rate until the next request.
// Thread-safe: requests come on the audio thread, readings from any.
class CallbackPlayClock {
public:
    CallbackPlayClock(int rate, std::uint64_t heldFrames) : rate(rate), heldFrames(heldFrames) {}

    // A request for more at `seconds` (any monotonic clock), after `handed`
    // frames had been written in all.
    void OnRequest(std::uint64_t handed, double seconds);

    // Frames played by `seconds`, on the same clock.
    std::uint64_t Played(double seconds);

private:
    std::mutex mutex;
    const int rate;
    const std::uint64_t heldFrames;
    bool requested = false;
    std::uint64_t handed = 0;
    double requestSeconds = 0;
    std::uint64_t reported = 0;  // never runs backwards
};
