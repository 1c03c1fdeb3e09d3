// ---------------------------------------------------------------------------
// Millisecond clock
// STANDS IN FOR: the multimedia timer of the original platform.
// LIMITATIONS: whole milliseconds of CLOCK_MONOTONIC truncated to 32 bits, so
//   it wraps after 49.7 days like the original; the show only takes
//   differences. The source can be replaced (virtual clocks in the capture
//   tool and the tests) from the frame thread only.
// DEPENDENCIES: POSIX clock_gettime.
// ---------------------------------------------------------------------------
#include "platform/clock.h"

#include <time.h>

namespace {
std::uint32_t MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                             static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

ClockSource activeSource = MonotonicMilliseconds;
}  // namespace

std::uint32_t timeGetTime() { return activeSource(); }

void SetClockSource(ClockSource source) { activeSource = source ? source : MonotonicMilliseconds; }
