#pragma once
// A clock that stands still until it is moved: the show driven one frame step
// at a time (the capture tool, the timeline and whole-show tests).

#include <cstdint>

// Makes the show's clock read `now` until moved; SetClockSource(nullptr)
// gives the system clock back.
void StartVirtualClock(std::uint32_t now);
void MoveVirtualClock(std::uint32_t now);
