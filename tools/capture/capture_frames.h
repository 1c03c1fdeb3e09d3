#pragma once
// The capture's frames: which of the show's frames a run renders (a span at
// the capture's frame rate; their size is the --size option's).

#include <cstdint>

#include "capture_options.h"

// The first frame at or after a show time.
std::int64_t FrameAt(double seconds, int fps);

// Frames [first, end) of the show at the capture's rate.
struct FrameSpan {
    std::int64_t first;
    std::int64_t end;
};

// The span --from and --to ask for, cut at the show's end.
FrameSpan RequestedSpan(const CaptureOptions& options);

// The i-th of n spans that differ in length by at most one frame.
FrameSpan SegmentSpan(FrameSpan whole, int i, int n);
