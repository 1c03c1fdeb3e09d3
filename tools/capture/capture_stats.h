#pragma once
// Where a run's time went: a line once the frames are done, and with --stats
// each stage's time per frame and each thread's processor time.

#include <cstdint>
#include <map>
#include <string>

#include "capture_options.h"
#include "frame_ring.h"

// Seconds unless said otherwise.
struct RunTimes {
    double wall = 0;         // from the first step until every frame was handed on
    double stepping = 0;     // frame thread: the kept frames' steps
    double fastForward = 0;  // frame thread: the other frames' steps
    std::int64_t keptFrames = 0;
    std::int64_t skippedFrames = 0;
    FrameRing::Times ring;
    double queueWait = 0;        // read thread: the encoder's queue full
    double handing = 0;          // encode thread: handing frames to the encoder
    double encodeThreadCpu = 0;  // encode thread's processor time
    // ThreadCpuSeconds() once the read and encode threads have ended.
    std::map<std::string, double> threadCpu;
};

void PrintRunSummary(const RunTimes& times, bool stillsOnly);

// mixSeconds and encoderCpu are known once the output is finished.
void PrintRunStats(const CaptureOptions& options, const RunTimes& times, double mixSeconds,
                   double encoderCpu);
