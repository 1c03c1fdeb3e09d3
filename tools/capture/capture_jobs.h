#pragma once
// --jobs: the span's segments rendered by processes of this same program on
// this machine, with one progress bar over them all, then joined.

#include "capture_options.h"

// argv as given to this process; returns the exit status.
int RunJobs(const CaptureOptions& options, int argc, char** argv);
