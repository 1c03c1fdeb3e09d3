// Clock: stands in for the multimedia timer. CLOCK_MONOTONIC in whole
// milliseconds, truncated to 32 bits like the original (it wraps after 49.7
// days; the show only ever takes differences). No dependencies beyond POSIX.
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
