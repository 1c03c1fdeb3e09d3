// The show's clock reads the system counter until a virtual clock takes its
// place. Only the frame thread switches sources, so no lock is needed.
#include "platform/clock/clock.h"

#include "platform/clock/clock_backend.h"

namespace {
ClockSource activeSource = SystemMilliseconds;
}  // namespace

std::uint32_t timeGetTime() {
    return activeSource();
}

void SetClockSource(ClockSource source) {
    activeSource = source ? source : SystemMilliseconds;
}
