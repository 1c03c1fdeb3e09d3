#pragma once
// A random number in a range, from the classic C runtime generator
// (s = s * 214013 + 2531011, value = bits 16..30), started at 1 and never
// reseeded, so every run draws the same star field. The host's rand() is
// never used: its sequence differs between C libraries.

#include <cstdint>

struct RandomState {
    std::uint32_t seed = 1;
};

// Next value 0..32767 from the calling thread's current state.
int NextRandom();

// a + (b - a) * (r * k) in double, rounded to float; a and b in either order.
float RandomRange(float a, float b);

// While alive, RandomRange on this thread draws from `state` instead of the
// thread's own sequence. Music syncs delivered on the frame thread use this to
// keep a sequence of their own, as they would on the audio library's thread.
class ScopedRandomState {
public:
    explicit ScopedRandomState(RandomState& state);
    ~ScopedRandomState();
    ScopedRandomState(const ScopedRandomState&) = delete;
    ScopedRandomState& operator=(const ScopedRandomState&) = delete;

private:
    RandomState* previous;
};

// The calling thread's own sequence, e.g. to restart it in tests.
RandomState& ThreadRandomState();
