/*
 * Each thread has its own generator state and an override pointer; NextRandom advances whichever
 * is current and RandomRange scales its 0..32767 value into a..b.
 */
#include "render/random_range.h"

namespace {
thread_local RandomState threadState;
thread_local RandomState* currentState = nullptr;

RandomState& Current() {
    return currentState ? *currentState : threadState;
}

// 1/32767 rounded to the nearest float.
constexpr float InverseRandMax = 1.0f / 32767.0f;
}  // namespace

int NextRandom() {
    RandomState& state = Current();
    state.seed = state.seed * 214013u + 2531011u;
    return static_cast<int>((state.seed >> 16) & 0x7FFFu);
}

float RandomRange(float a, float b) {
    const int r = NextRandom();
    // r = 0 gives a; r = 32767 gives about b.
    const double scaled = static_cast<double>(r) * static_cast<double>(InverseRandMax);
    return static_cast<float>(static_cast<double>(a) +
                              (static_cast<double>(b) - static_cast<double>(a)) * scaled);
}

// Saving the previous override lets nested scopes restore it in reverse order.
ScopedRandomState::ScopedRandomState(RandomState& state) : previous(currentState) {
    currentState = &state;
}

ScopedRandomState::~ScopedRandomState() {
    currentState = previous;
}

RandomState& ThreadRandomState() {
    return threadState;
}
