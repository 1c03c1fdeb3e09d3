#pragma once
// The big per-frame loops wait on memory more than they compute: asking for
// the cache lines a few kilobytes ahead lets the fetches overlap the work.

namespace prefetch {

// The lines of floats at .. at + floats - 1 of an array of `size` floats,
// for writing (they are read first, being rewritten in part); nothing past
// the array's end. Always inlined: as a call GCC would find it free of side
// effects and drop it.
[[gnu::always_inline]] inline void Ahead(const float* array, int at, int floats, int size) {
    if (at + floats > size) return;
    for (int line = 0; line < floats; line += 16) __builtin_prefetch(array + at + line, 1, 3);
}

}  // namespace prefetch
