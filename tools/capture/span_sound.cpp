/*
 * Steps are taken without drawing. A step that reports the show has ended stops the loop, yet the
 * last frame's share is still mixed.
 */
#include "span_sound.h"

void KeepStepSound(const CaptureSession& session, std::int64_t k, FrameSpan span,
                   std::vector<std::int16_t>* soundtrack) {
    // k = first is skipped because its sound belongs to frame first - 1, which lies outside the
    // span.
    if (k > span.first && k <= span.end) {
        soundtrack->insert(soundtrack->end(), session.Sound().begin(), session.Sound().end());
    }
}

void KeepLastSound(CaptureSession& session, FrameSpan span, std::vector<std::int16_t>* soundtrack) {
    session.MixUntil(span.end);
    soundtrack->insert(soundtrack->end(), session.Sound().begin(), session.Sound().end());
}

std::vector<std::int16_t> MixSpanSound(CaptureSession& session, FrameSpan span) {
    std::vector<std::int16_t> soundtrack;
    for (std::int64_t k = 0; k < span.end; ++k) {
        const bool running = session.Step(k, false);
        KeepStepSound(session, k, span, &soundtrack);
        if (!running) break;
    }
    KeepLastSound(session, span, &soundtrack);
    return soundtrack;
}
