// ---------------------------------------------------------------------------
// Millisecond clock in the browser
// STANDS IN FOR: the multimedia timer of the original platform.
// LIMITATIONS: whole milliseconds of performance.now() (the page's monotonic
//   clock, which browsers may coarsen to guard against timing attacks: 0.1 ms
//   or coarser where the page is not cross-origin isolated), truncated to 32
//   bits; it starts near zero when the page loads and keeps counting while
//   the tab is hidden. The show only takes differences.
// DEPENDENCIES: Emscripten's emscripten_get_now.
// ---------------------------------------------------------------------------
#include <emscripten/emscripten.h>

#include <cmath>

#include "platform/clock/clock_backend.h"

std::uint32_t SystemMilliseconds() {
    const double ms = std::floor(emscripten_get_now());
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}
