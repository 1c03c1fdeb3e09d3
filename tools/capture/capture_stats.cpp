/*
 * Prints a run's timings on stderr from a RunTimes filled by the capture run. PrintRunSummary
 * gives one line once the frames are done, and PrintRunStats gives the --stats breakdown per kept
 * frame and per thread group. A stills-only run gets a shorter summary, with frame counts in place
 * of the stage times.
 */
#include "capture_stats.h"

#include <algorithm>
#include <cstdio>

// A stills-only run reports how many frames were drawn and how many were fast-forwarded, with no
// rate or waits.
void PrintRunSummary(const RunTimes& times, bool stillsOnly) {
    if (stillsOnly) {
        std::fprintf(stderr,
                     "tessel-capture: %.1f s in all: %lld frames drawn, %lld fast-forwarded\n",
                     times.wall, static_cast<long long>(times.keptFrames),
                     static_cast<long long>(times.skippedFrames));
        return;
    }
    // The 1e-9 s floor keeps the rate finite when no time was measured; 600 kept frames in 10.0 s
    // print 60.0 fps.
    std::fprintf(stderr,
                 "tessel-capture: %.1f s in all, %.1f fps: frame steps %.1f s, fast-forward %.1f "
                 "s, waiting for a free framebuffer %.1f s, waiting on the encoder %.1f s\n",
                 times.wall, times.keptFrames / std::max(times.wall, 1e-9), times.stepping,
                 times.fastForward, times.ring.waitingSlot, times.queueWait);
}

void PrintRunStats(const CaptureOptions& options, const RunTimes& times, double mixSeconds,
                   double encoderCpu) {
    // Per-frame figures divide by the kept frames, but by at least 1, so a run that kept none
    // divides by one: 0.5 s over 250 frames prints 2.00 ms.
    const double n = static_cast<double>(std::max<std::int64_t>(times.keptFrames, 1));
    auto ms = [n](double s) { return 1000.0 * s / n; };
    // A thread group missing from threadCpu counts as 0 s.
    auto cpu = [&](const char* group) {
        const auto found = times.threadCpu.find(group);
        return found == times.threadCpu.end() ? 0.0 : found->second;
    };
    // Only segmented runs name the segment in the heading, as in " of segment 2/8".
    const std::string segment = options.segments > 0
                                    ? " of segment " + std::to_string(options.segment) + "/" +
                                          std::to_string(options.segments)
                                    : "";
    const FrameRing::Times& ring = times.ring;
    // The fast-forward time stays a total, not a per-frame figure, because those frames are not
    // among the kept ones it would be divided by.
    std::fprintf(stderr,
                 "tessel-capture: stats%s: %lld frames kept in %.2f s (%.2f fps)\n"
                 "  frame thread, ms per kept frame: music mix %.2f, scene step and draw "
                 "submission %.2f (music included), fence and flush %.2f, waiting for a free "
                 "framebuffer %.2f\n"
                 "  fast-forward: %.2f s for %lld frames not kept\n"
                 "  read thread, ms per frame: waiting for the renderer %.2f, reading back %.2f, "
                 "waiting on the encoder queue %.2f\n"
                 "  encode thread, ms per frame: handing to the encoder %.2f\n"
                 "  CPU ms per kept frame: frame thread %.2f, renderer threads %.2f, read thread "
                 "%.2f, encode thread %.2f, encoder process %.2f, other threads %.2f\n",
                 segment.c_str(), static_cast<long long>(times.keptFrames), times.wall,
                 times.keptFrames / std::max(times.wall, 1e-9), ms(mixSeconds), ms(times.stepping),
                 ms(ring.queueing), ms(ring.waitingSlot), times.fastForward,
                 static_cast<long long>(times.skippedFrames), ms(ring.waitingRenderer),
                 ms(ring.copying), ms(times.queueWait), ms(times.handing), ms(cpu("frame thread")),
                 ms(cpu("renderer threads")), ms(ring.readerCpu), ms(times.encodeThreadCpu),
                 ms(encoderCpu), ms(cpu("other")));
}
