#pragma once
// One capture in one process: the span asked for, one segment of it, or
// only stills.

#include "capture_options.h"

// Returns the exit status.
int RunCapture(const CaptureOptions& options);
