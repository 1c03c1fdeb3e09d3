#pragma once
// A run's progress as its frames are stepped: a bar on stderr, or, for a
// segment that --jobs runs, short lines "<segment> <frames done>" on a pipe
// to the process that runs it, which reads them back into one bar over all.

#include <cstdint>

#include "capture_frames.h"
#include "capture_options.h"
#include "progress_bar.h"

class RunProgress {
public:
    // Frames [0, end) are stepped; span is what the run keeps of them.
    RunProgress(const CaptureOptions& options, FrameSpan span, std::int64_t end);
    // After frame step k; kept when the frame was drawn.
    void Stepped(std::int64_t k, bool kept);
    void Finish();

private:
    void SendLine(std::int64_t k);

    const CaptureOptions& options;
    FrameSpan span;
    ProgressBar bar;
};

// One line from a segment's pipe: false when it is not a line of one of the
// jobs' segments.
bool ReadProgressLine(const char* line, int jobs, int* segment, long long* frames);
