// ---------------------------------------------------------------------------
// Millisecond clock
// STANDS IN FOR: the multimedia timer of the original platform.
// LIMITATIONS: whole milliseconds of CLOCK_MONOTONIC truncated to 32 bits, so
//   it wraps after 49.7 days like the original; the show only takes
//   differences.
// DEPENDENCIES: POSIX clock_gettime.
// ---------------------------------------------------------------------------
#include <time.h>

#include "platform/clock/clock_backend.h"

std::uint32_t SystemMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                             static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}
