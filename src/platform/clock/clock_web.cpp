// ---------------------------------------------------------------------------
// Millisecond clock in the browser
// STANDS IN FOR: the multimedia timer of the original platform.
// LIMITATIONS: whole milliseconds of performance.now() (the page's monotonic
//   clock, which browsers may coarsen to guard against timing attacks: 0.1 ms
//   or coarser where the page is not cross-origin isolated), truncated to 32
//   bits; it starts near zero when the page loads and keeps counting while
//   the tab is hidden. The show only takes differences. It keeps step with
//   the music's sound: each gap in the sound (an underrun, when the page was
//   held longer than the sound queued ahead; the time the AudioContext's
//   clock stood still, when the page was frozen) is taken off the clock,
//   which stands still until it has caught up, as the sound did; it never
//   runs backwards. The gaps are measured at each reading, so the first
//   frame after the page comes back is already in step.
// DEPENDENCIES: Emscripten's emscripten_get_now, the browser's audio output
//   (its sound gaps, audio_output_web.h).
// ---------------------------------------------------------------------------
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_output_web.h"
#include "platform/clock/clock_backend.h"

namespace {

double lastReading = 0.0;

}  // namespace

std::uint32_t SystemMilliseconds() {
    const double ms =
        std::max(lastReading, std::floor(emscripten_get_now() - TotalSoundGapMilliseconds()));
    lastReading = ms;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}
