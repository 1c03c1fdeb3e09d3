#pragma once
// Segment videos joined into one, with the soundtrack of the whole span.

#include <string>
#include <vector>

#include "capture_options.h"

// Each part must be the segment these options make of the span, in its
// place: the size, the frame rate and the frame count of part i of n.
bool CheckParts(const CaptureOptions& options, const std::vector<std::string>& parts,
                std::string* error);

// Mixes the requested span's soundtrack and joins the parts with it into
// --out, or with no parts writes it as the --frames-dir's WAV. Returns the
// exit status.
int FinishJoin(const CaptureOptions& options, const std::vector<std::string>& parts);

// --join: the parts given, checked, then joined. Returns the exit status.
int RunJoin(const CaptureOptions& options);
