#pragma once
// The show stepped frame by frame on a virtual clock, as the capture renders
// it and as a start part-way reaches its time: step k runs at the clock's
// origin plus floor(k * 1000 / steps a second) milliseconds, after the
// music's sound up to floor(k * 44100 / steps a second) frames, so every
// instrument sync whose tick falls before a step reaches the scenes in it.
// Stepping the same way is what makes a seek's scenes stand exactly where a
// capture's frame at that time shows them.

#include <cstdint>

class ShowStepper {
public:
    // Any origin serves; this one makes the 32-bit clock wrap during the
    // show. A scene may read the clock itself, not only the show's time (the
    // sea's sway does), so every stepping counts from the same reading.
    static constexpr std::uint32_t ClockOrigin = 0xFFFE0000u;

    explicit ShowStepper(int stepsPerSecond) : stepsPerSecond(stepsPerSecond) {}

    // The virtual clock, started at the origin.
    void StartClock() const;
    // The clock's reading at step k.
    std::uint32_t ClockAt(std::int64_t k) const;
    // The music's frames due before step k (k >= 0).
    std::uint64_t SoundDueAt(std::int64_t k) const;
    // Moves the clock to step k and runs the show's frame step there, drawn
    // or not. False once the show has ended.
    bool Step(std::int64_t k, bool draw) const;

private:
    int stepsPerSecond;
};
