#pragma once
// The big per-frame loops wait on memory more than they compute: asking for
// the cache lines a few kilobytes ahead lets the fetches overlap the work.

namespace prefetch {

// The lines of floats at .. at + floats - 1 of an array of `size` floats,
// for writing (they are read first, being rewritten in part); nothing past
// the array's end. Always inlined: as a call GCC would find it free of side
// effects and drop it.
[[gnu::always_inline]] inline void Ahead(const float* array, int at, int floats, int size) {
    if (at < 0 || at + floats > size) return;
    for (int line = 0; line < floats; line += 16) __builtin_prefetch(array + at + line, 1, 3);
}

// Loops over more data than the 2 MB second-level cache holds evict, going
// forwards, each line just before it is needed again in the next frame.
// Going backwards every other frame starts each frame on the lines the last
// one touched last, which are still cached. The results do not depend on the
// order. One flag per loop and thread: Backwards<Loop>() flips it and says
// which way this frame goes.
template <class Loop>
bool Backwards() {
    static thread_local bool backwards = false;
    backwards = !backwards;
    return backwards;
}

}  // namespace prefetch
