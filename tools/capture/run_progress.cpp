#include "run_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

RunProgress::RunProgress(const CaptureOptions& options, FrameSpan span, std::int64_t end)
    : options(options), span(span), bar(static_cast<int>(end)) {}

void RunProgress::Stepped(std::int64_t k, bool kept) {
    const bool piped = options.progressFd >= 0;
    if (!piped) {
        bar.Update(static_cast<int>(k + 1), static_cast<double>(k) / options.fps);
    } else if (kept) {
        SendLine(k);
    }
}

void RunProgress::SendLine(std::int64_t k) {
    if (k + 1 != span.end && (k + 1 - span.first) % 15 != 0) return;
    // One short line per write: the lines of all segments stay whole.
    const std::string line = std::to_string(options.segment) + " " +
                             std::to_string(std::max<std::int64_t>(0, k + 1 - span.first)) + "\n";
    // A lost line only holds the bar back; the frames are what count.
    if (write(options.progressFd, line.data(), line.size()) < 0) return;
}

void RunProgress::Finish() {
    if (options.progressFd < 0) bar.Finish();
}

bool ReadProgressLine(const char* line, int jobs, int* segment, long long* frames) {
    return std::sscanf(line, "%d %lld", segment, frames) == 2 && *segment >= 0 && *segment < jobs;
}
