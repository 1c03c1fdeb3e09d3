/*
 * Maps show times to frame numbers at the capture rate and splits a span into near-equal segments.
 */
#include "capture_frames.h"

#include <algorithm>
#include <cmath>

#include "app/screen_size.h"
#include "demo/timeline.h"

std::int64_t FrameAt(double seconds, int fps) {
    return static_cast<std::int64_t>(std::ceil(seconds * fps - 1e-9));
}

FrameSpan RequestedSpan(const CaptureOptions& options) {
    return {FrameAt(options.from, options.fps),
            FrameAt(std::min(options.to, double{ShowLengthSeconds}), options.fps)};
}

FrameSpan SegmentSpan(FrameSpan whole, int i, int n) {
    const std::int64_t total = whole.end - whole.first;
    // Integer division spreads the remainder: 100 frames in 3 give 0-33, 33-66 and 66-100.
    return {whole.first + total * i / n, whole.first + total * (i + 1) / n};
}
