/*
 * Turns a step number into a virtual clock reading and a count of sound frames, so that a seek and
 * a capture step the show at the same times.
 */
#include "demo/show_stepper.h"

#include "demo/demo_init.h"
#include "demo/timeline.h"
#include "platform/clock/virtual_clock.h"

void ShowStepper::StartClock() const {
    StartVirtualClock(ClockOrigin);
}

std::uint32_t ShowStepper::ClockAt(std::int64_t k) const {
    // At 60 steps a second, step 90 reads the origin plus 1500 ms; the 32-bit sum wraps to 0 once
    // 131072 ms have passed.
    return ClockOrigin + static_cast<std::uint32_t>(k * 1000 / stepsPerSecond);
}

std::uint64_t ShowStepper::SoundDueAt(std::int64_t k) const {
    return static_cast<std::uint64_t>(k) * ShowSampleRate /
           static_cast<std::uint64_t>(stepsPerSecond);
}

bool ShowStepper::Step(std::int64_t k, bool draw) const {
    MoveVirtualClock(ClockAt(k));
    // DemoFrame returns 1 at the EndShow cue, so true means the show goes on.
    return DemoFrame(draw) == 0;
}
