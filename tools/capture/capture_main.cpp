// tessel-capture: renders the show offline to a video with its soundtrack,
// at a fixed frame rate, on any machine. The real start-up and timeline run
// on a virtual millisecond clock that reads floor(k * 1000 / fps) at frame k,
// so each frame step sees the dt the live loop would see at that rate; the
// music is mixed in step with the frames and each instrument sync reaches the
// scenes in the first frame step after its tick.

#include <signal.h>

#include <cstdio>
#include <string>

#include "capture_jobs.h"
#include "capture_join.h"
#include "capture_options.h"
#include "capture_run.h"
#include "exit_status.h"

int main(int argc, char** argv) {
    std::string error;
    const auto parsed = ParseCaptureOptions(argc, argv, &error);
    if (!parsed) return BadUsage(error);
    const CaptureOptions& options = *parsed;
    if (options.help) {
        std::fputs(CaptureUsage().c_str(), stdout);
        return 0;
    }
    // An encoder that dies shows as a failed write, not as a silent end.
    signal(SIGPIPE, SIG_IGN);
    if (!options.join.empty()) return RunJoin(options);
    if (options.jobs > 1) return RunJobs(options, argc, argv);
    return RunCapture(options);
}
