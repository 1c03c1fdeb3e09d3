// ---------------------------------------------------------------------------
// The show's report as a file
// STANDS IN FOR: nothing of the original platform, which reported nothing;
//   the end-to-end tests wait on these lines instead of guessing from the
//   screen.
// LIMITATIONS: off unless TESSEL_STATE names a file. Lines are written and
//   flushed from the show's thread alone; the events that come every frame
//   or every beat of a page (frame, heard, look) are left out.
// DEPENDENCIES: the C library's stdio.
// ---------------------------------------------------------------------------
#include <cstdio>
#include <cstdlib>

#include "platform/report/report_sink.h"

namespace {

constexpr const char* FileVariable = "TESSEL_STATE";

std::FILE* file = nullptr;

}  // namespace

bool OpenReportSink() {
    const char* path = std::getenv(FileVariable);
    if (!path || !*path) return true;
    // Binary, so that a line ends in "\n" on Windows too, as the readers expect.
    file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "tessel: cannot write the state channel %s\n", path);
        return false;
    }
    return true;
}

void CloseReportSink() {
    if (file) std::fclose(file);
    file = nullptr;
}

bool ReportSinkOpen() {
    return file != nullptr;
}

void DeliverReport(const ReportedEvent& event) {
    if (!file || ShowEventIsFrequent(event.event)) return;
    std::fputs(event.line, file);
    std::fputc('\n', file);
    std::fflush(file);
}
