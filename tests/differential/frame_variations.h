#pragma once
// What the differential tests vary beyond the script's frames: uneven frame
// lengths and odd values written into the arrays between frames.

#include <limits>

// Frame lengths a real show produces besides 1/60: a stalled frame, a
// repeated timestamp (0) and a long hitch.
inline float UnevenFrames(int frame) {
    const float lengths[] = {1.0f / 60.0f, 0.0f, 0.017f, 1.0f / 30.0f, 0.1f, 0.016f, 0.25f};
    return lengths[frame % 7];
}

// Values that probe the loops' edges: signed zeros, tiny and huge values, NaN.
inline constexpr float OddValues[] = {
    -0.0f, 0.0f, 1e-30f, -1.0f, 2.0f, 1e30f, std::numeric_limits<float>::quiet_NaN(), 7.5f};
inline constexpr int OddValueCount = 8;

// The n-th of a handful of entries picked in frame `frame`, spread over `count`.
inline int PickedEntry(int frame, int n, int count) {
    return (frame * 7919 + n * 2671) % count;
}
