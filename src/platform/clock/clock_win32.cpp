// ---------------------------------------------------------------------------
// Millisecond clock on Win32
// STANDS IN FOR: nothing; this is the multimedia timer itself.
// LIMITATIONS: timeGetTime's own 32-bit milliseconds, wrapping after 49.7
//   days; the show only takes differences. The timer resolution is raised to
//   1 ms from the first read to the process end (the default is 5 to 16 ms,
//   too coarse for frame steps).
// DEPENDENCIES: winmm (timeGetTime, timeBeginPeriod, timeEndPeriod), Windows
//   2000 or later.
// ---------------------------------------------------------------------------
#define WIN32_LEAN_AND_MEAN  // keeps mmsystem.h out: its timeGetTime is declared below
#include <windows.h>

#include <cstdlib>

#include "platform/clock/clock_backend.h"

// The show's clock is called timeGetTime too, with C++ linkage; the system's
// C function is reached under another name through its symbol.
extern "C" {
DWORD WINAPI WinmmTimeGetTime() __asm__("timeGetTime");
UINT WINAPI timeBeginPeriod(UINT period);
UINT WINAPI timeEndPeriod(UINT period);
}

namespace {

constexpr UINT TimerPeriodMs = 1;
bool periodRaised = false;

void RestoreTimerPeriod() {
    timeEndPeriod(TimerPeriodMs);
}

}  // namespace

std::uint32_t SystemMilliseconds() {
    if (!periodRaised) {
        periodRaised = true;
        if (timeBeginPeriod(TimerPeriodMs) == 0) std::atexit(RestoreTimerPeriod);
    }
    return static_cast<std::uint32_t>(WinmmTimeGetTime());
}
