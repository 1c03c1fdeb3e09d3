/*
 * Starting installs VirtualNow as the show's clock source; moving only changes the value it
 * returns.
 */
#include "platform/clock/virtual_clock.h"

#include "platform/clock/clock.h"

namespace {
std::uint32_t virtualNow = 0;
std::uint32_t VirtualNow() {
    return virtualNow;
}
}  // namespace

void StartVirtualClock(std::uint32_t now) {
    virtualNow = now;
    SetClockSource(VirtualNow);
}

void MoveVirtualClock(std::uint32_t now) {
    virtualNow = now;
}
