// Four stages run side by side: the frame thread steps the scenes and
// submits the draw, the renderer's threads rasterise (a few frames in flight
// behind fences), a read thread on a second context reads each finished
// frame back, and an encoder thread hands the pictures to ffmpeg or the PNG
// writer. Frames nobody keeps are stepped without drawing, so any span of the
// show can be rendered on its own: a segment, in its own process or on
// another machine.
#include "capture_run.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_size.h"
#include "capture_frames.h"
#include "capture_session.h"
#include "capture_stats.h"
#include "exit_status.h"
#include "frame_queue.h"
#include "frame_ring.h"
#include "kept_frames.h"
#include "run_progress.h"
#include "span_sound.h"
#include "thread_times.h"
#include "video_sink.h"

namespace {

// Frames in flight on the renderer, and read back frames waiting for the
// encoder: enough to ride out an uneven frame, few enough to keep memory low.
constexpr int RingSlots = 3;
constexpr std::size_t QueuedFrames = 3;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Outputs {
    std::unique_ptr<VideoSink> video;    // none for stills
    FfmpegVideoSink* encoder = nullptr;  // the video's, when an MP4: for --stats
};

// Every output is checked, and the video's encoder started, before the first
// frame is rendered. Returns 0, or the exit status.
int OpenOutputs(const CaptureOptions& options, const KeptFrames& kept, FrameSpan requested,
                Outputs* outputs) {
    std::string error;
    if (!options.stills.empty() || !options.framesDir.empty()) {
        if (!EnsureWritableDirectory(StillPictures::Folder(options), &error)) {
            return BadUsage(error);
        }
    }
    if (!options.contactSheet.empty() && !CheckWritableFile(options.contactSheet, &error)) {
        return BadUsage(error);
    }
    if (kept.stillsOnly) return 0;
    if (!options.framesDir.empty()) {
        // A segment's frames keep their numbers in the whole span.
        const int firstIndex = static_cast<int>(kept.video.first - requested.first);
        outputs->video = std::make_unique<PngVideoSink>(options.framesDir, options.width,
                                                        options.height, firstIndex);
        return 0;
    }
    if (!CheckWritableFile(options.out, &error)) return BadUsage(error);
    auto video = std::make_unique<FfmpegVideoSink>(options.out, options.width, options.height,
                                                   options.fps, options.crf, options.segments == 0);
    if (!video->Start(&error)) return Fail(error);
    outputs->encoder = video.get();
    outputs->video = std::move(video);
    return 0;
}

// Steps frames [0, kept.end), the kept ones drawn into the ring, until the
// show ends or the frames can no longer be handed on. A whole span's sound
// is gathered on the way; a segment has none.
void StepFrames(const CaptureOptions& options, const KeptFrames& kept, CaptureSession& session,
                FrameRing& ring, RunProgress& progress, std::vector<std::int16_t>* soundtrack,
                RunTimes* times) {
    Clock::duration stepping{}, fastForward{};
    for (std::int64_t k = 0; k < kept.end && !ring.Failed(); ++k) {
        const bool keep = kept.Video(k) || kept.Still(k);
        if (keep) ring.BeginFrame();
        const auto mark = Clock::now();
        const bool running = session.Step(k, keep);
        (keep ? stepping : fastForward) += Clock::now() - mark;
        if (options.segments == 0) KeepStepSound(session, k, kept.video, soundtrack);
        if (!running) break;
        if (keep) {
            ring.EndFrame(k);
            ++times->keptFrames;
        }
        progress.Stepped(k, keep);
    }
    times->stepping = Seconds(stepping);
    times->fastForward = Seconds(fastForward);
    times->skippedFrames = kept.end - times->keptFrames;
}

// The frames stepped, drawn, read back and handed to the video and the
// stills. Returns 0, or the exit status.
int RunFrames(const CaptureOptions& options, const KeptFrames& kept, CaptureSession& session,
              VideoSink* video, StillPictures& stills, std::vector<std::int16_t>* soundtrack,
              RunTimes* times) {
    // Runs on the encoder thread, in frame order.
    FrameQueue queue(ScreenWidth(), ScreenHeight(), QueuedFrames,
                     [&](std::int64_t k, const std::vector<std::uint8_t>& readBack) {
                         if (kept.Video(k) && !video->AddFrame(readBack)) return false;
                         return stills.Take(k, readBack);
                     });
    FrameRing ring;
    std::string error;
    auto handOn = [&](std::int64_t k, std::vector<std::uint8_t>& pixels) {
        return queue.Push(k, pixels);
    };
    if (!ring.Open(ScreenWidth(), ScreenHeight(), RingSlots, handOn, &error)) return Fail(error);

    RunProgress progress(options, kept.video, kept.end);
    const auto started = Clock::now();
    StepFrames(options, kept, session, ring, progress, soundtrack, times);
    bool handedOn = ring.Finish();
    handedOn = queue.Finish() && handedOn;
    // The read and encode threads have ended and count apart (the reading
    // context's renderer threads, which draw nothing, ended with it); the
    // drawing context's renderer threads live on.
    times->threadCpu = ThreadCpuSeconds();
    times->wall = Seconds(Clock::now() - started);
    progress.Finish();
    if (!handedOn) return Fail("writing the frames failed");
    times->ring = ring.StageTimes();
    times->queueWait = queue.PushWaitSeconds();
    times->handing = queue.HandleSeconds();
    times->encodeThreadCpu = queue.WorkerCpuSeconds();
    return 0;
}

// The last frame's sound added and the video closed. A segment's video has
// no sound, and a segment's frames need no closing. Returns 0, or the exit
// status.
int FinishVideo(const CaptureOptions& options, CaptureSession& session, FrameSpan span,
                VideoSink* video, std::vector<std::int16_t>* soundtrack) {
    if (!video) return 0;
    const bool segment = options.segments > 0;
    if (!segment) KeepLastSound(session, span, soundtrack);
    if (!(segment && !options.framesDir.empty()) &&
        !video->Finish(*soundtrack, CaptureSession::SampleRate)) {
        return Fail("finishing the output failed");
    }
    if (options.progressFd < 0) SayWritten(OutputName(options));
    return 0;
}

int FinishContactSheet(const CaptureOptions& options, const StillPictures& stills) {
    if (options.contactSheet.empty()) return 0;
    if (!stills.WriteSheet()) return Fail("writing the contact sheet failed");
    SayWritten(options.contactSheet);
    return 0;
}

}  // namespace

int RunCapture(const CaptureOptions& options) {
    const FrameSpan requested = RequestedSpan(options);
    const FrameSpan span = options.segments > 0
                               ? SegmentSpan(requested, options.segment, options.segments)
                               : requested;
    const KeptFrames kept = ChooseKeptFrames(options, span);
    Outputs outputs;
    if (const int status = OpenOutputs(options, kept, requested, &outputs)) return status;

    std::string error;
    if (!OpenShow(options.width, options.height, &error)) return Fail(error);
    CaptureSession session(options.fps);
    session.Start();
    StillPictures stills(options, kept, ScreenWidth(), ScreenHeight());
    std::vector<std::int16_t> soundtrack;
    RunTimes times;
    if (const int status =
            RunFrames(options, kept, session, outputs.video.get(), stills, &soundtrack, &times)) {
        return status;
    }
    if (options.progressFd < 0) PrintRunSummary(times, kept.stillsOnly);

    if (const int status = FinishVideo(options, session, span, outputs.video.get(), &soundtrack)) {
        return status;
    }
    if (options.stats) {
        const double encoderCpu = outputs.encoder ? outputs.encoder->EncoderCpuSeconds() : 0.0;
        PrintRunStats(options, times, session.MixSeconds(), encoderCpu);
    }
    return FinishContactSheet(options, stills);
}
