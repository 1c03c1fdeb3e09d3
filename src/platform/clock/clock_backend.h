#pragma once
// What a clock backend supplies: the system's own millisecond counter. The
// switch between it and a virtual clock is written once, in clock.cpp.

#include <cstdint>

// Milliseconds since an arbitrary origin, wrapping at 2^32.
std::uint32_t SystemMilliseconds();
