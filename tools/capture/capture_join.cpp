/*
 * Checks segment videos against the spans the options would cut them to, and joins them with one
 * soundtrack mixed for the whole requested span. CheckParts probes each part. FinishJoin opens the
 * show, starts a capture session and mixes the sound, then either joins the parts into --out or
 * writes soundtrack.wav into the frames directory. RunJoin serves --join with files given by hand,
 * while RunJobs reaches CheckParts and FinishJoin after its own processes end.
 */
#include "capture_join.h"

#include <cstdint>
#include <filesystem>

#include "capture_frames.h"
#include "capture_session.h"
#include "exit_status.h"
#include "span_sound.h"
#include "video_sink.h"
#include "wav_writer.h"

bool CheckParts(const CaptureOptions& options, const std::vector<std::string>& parts,
                std::string* error) {
    // Parts of another span, rate or size, or given in another order, would
    // join into a video that does not fit its soundtrack.
    const int n = static_cast<int>(parts.size());
    const int width = options.width, height = options.height;
    // The probe reports the rate as text, so 60 fps must read as 60/1.
    const std::string rate = std::to_string(options.fps) + "/1";
    for (int i = 0; i < n; ++i) {
        VideoFacts facts;
        if (!ProbeVideo(parts[i], &facts)) {
            *error = "no video stream in segment " + parts[i];
            return false;
        }
        // Part i must have exactly the frame count of the i-th SegmentSpan of the requested span;
        // over 100 frames in 3 parts that is 33, 33 and 34.
        const FrameSpan expected = SegmentSpan(RequestedSpan(options), i, n);
        const long long frames = expected.end - expected.first;
        if (facts.width != width || facts.height != height || facts.frameRate != rate ||
            facts.frames != frames) {
            *error = "segment " + parts[i] + " is " + std::to_string(facts.width) + "x" +
                     std::to_string(facts.height) + " at " + facts.frameRate + " fps with " +
                     std::to_string(facts.frames) + " frames, but part " + std::to_string(i) +
                     " of " + std::to_string(n) + " of this span is " + std::to_string(width) +
                     "x" + std::to_string(height) + " at " + rate + " fps with " +
                     std::to_string(frames) +
                     " frames (give the segments' --size, --fps, "
                     "--from and --to)";
            return false;
        }
    }
    return true;
}

int FinishJoin(const CaptureOptions& options, const std::vector<std::string>& parts) {
    // The soundtrack is mixed once for the whole span, so it runs on across
    // the joins.
    std::string error;
    if (!OpenShow(options.width, options.height, &error)) return Fail(error);
    CaptureSession session(options.fps);
    session.Start();
    const std::vector<std::int16_t> soundtrack = MixSpanSound(session, RequestedSpan(options));
    // With a frames directory the parts wrote PNGs, so only the WAV is left to write.
    if (!options.framesDir.empty()) {
        if (!WriteWav(options.framesDir + "/soundtrack.wav", soundtrack,
                      CaptureSession::SampleRate)) {
            return Fail("writing the soundtrack failed");
        }
    } else if (!JoinVideos(parts, soundtrack, CaptureSession::SampleRate, options.out, &error)) {
        return Fail(error);
    }
    SayWritten(options.framesDir.empty() ? options.out : options.framesDir);
    return 0;
}

int RunJoin(const CaptureOptions& options) {
    std::string error;
    for (const std::string& part : options.join) {
        // A missing file is reported as bad usage before any probing.
        if (!std::filesystem::is_regular_file(part)) return BadUsage("no segment video " + part);
    }
    if (!CheckParts(options, options.join, &error)) return BadUsage(error);
    if (!CheckWritableFile(options.out, &error)) return BadUsage(error);
    return FinishJoin(options, options.join);
}
