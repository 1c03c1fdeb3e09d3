#pragma once
// The millisecond clock the show runs on (the multimedia timer of the original
// platform): milliseconds since an arbitrary origin, wrapping at 2^32.
// The capture tool and the tests replace the source with a virtual clock
// (virtual_clock.h).

#include <cstdint>

std::uint32_t timeGetTime();

using ClockSource = std::uint32_t (*)();

// nullptr restores the system's monotonic clock.
void SetClockSource(ClockSource source);
