#pragma once
// The soundtrack of a span of frames. The sound mixed in step k belongs to
// frame k - 1: the span's soundtrack is what steps first+1 .. end mix, and
// the last frame's share is mixed after the last step.

#include <cstdint>
#include <vector>

#include "capture_frames.h"
#include "capture_session.h"

// After step k: keeps what it mixed if that belongs to the span.
void KeepStepSound(const CaptureSession& session, std::int64_t k, FrameSpan span,
                   std::vector<std::int16_t>* soundtrack);
// After the last step: the last frame's share.
void KeepLastSound(CaptureSession& session, FrameSpan span, std::vector<std::int16_t>* soundtrack);

// The soundtrack of a span without drawing a frame: for joining segments.
std::vector<std::int16_t> MixSpanSound(CaptureSession& session, FrameSpan span);
