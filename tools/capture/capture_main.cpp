// tessel-capture: renders the show offline to a video with its soundtrack,
// at a fixed frame rate, on any machine. The real start-up and timeline run
// on a virtual millisecond clock that reads floor(k * 1000 / fps) at frame k,
// so each frame step sees the dt the live loop would see at that rate; the
// music is mixed in step with the frames and each instrument sync reaches the
// scenes in the first frame step after its tick.
//
// Four stages run side by side: the frame thread steps the scenes and
// submits the draw, the renderer's threads rasterise (a few frames in flight
// behind fences), a read thread on a second context reads each finished
// frame back, and an encoder thread hands the pictures to ffmpeg or the PNG
// writer. Frames nobody keeps are stepped without drawing, so any span of the
// show can be rendered on its own: a segment, in its own process or on
// another machine.

#include <GL/gl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/gl_state.h"
#include "app/memory.h"
#include "app/system_init.h"
#include "capture_options.h"
#include "capture_session.h"
#include "contact_sheet.h"
#include "frame_queue.h"
#include "frame_ring.h"
#include "platform/headless/frame_pixels.h"
#include "platform/headless/headless_gl.h"
#include "platform/headless/png_writer.h"
#include "progress_bar.h"
#include "screen_size_runtime.h"
#include "thread_times.h"
#include "video_sink.h"
#include "wav_writer.h"

namespace {

constexpr int SampleRate = CaptureSession::SampleRate;
constexpr double ShowLength = 140.0;
// Frames in flight on the renderer, and read back frames waiting for the
// encoder: enough to ride out an uneven frame, few enough to keep memory low.
constexpr int RingSlots = 3;
constexpr std::size_t QueuedFrames = 3;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::int64_t FrameAt(double seconds, int fps) {
    return static_cast<std::int64_t>(std::ceil(seconds * fps - 1e-9));
}

// Frames [first, end) of the show at the capture's rate.
struct FrameSpan {
    std::int64_t first;
    std::int64_t end;
};

FrameSpan RequestedSpan(const CaptureOptions& options) {
    return {FrameAt(options.from, options.fps),
            FrameAt(std::min(options.to, ShowLength), options.fps)};
}

// The i-th of n spans that differ in length by at most one frame.
FrameSpan SegmentSpan(FrameSpan whole, int i, int n) {
    const std::int64_t total = whole.end - whole.first;
    return {whole.first + total * i / n, whole.first + total * (i + 1) / n};
}

std::string StillName(double t) {
    char name[48];
    std::snprintf(name, sizeof name, "still-%07.3f.png", t);
    return name;
}

// Bad options and unwritable outputs: one line, exit code 2, nothing rendered.
int BadUsage(const std::string& message) {
    std::fprintf(stderr, "tessel-capture: %s\n", message.c_str());
    return 2;
}

// The 16:9 screens of the two builds.
int ScreenWidth(int height) {
    return height == 1080 ? 1920 : 1280;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "tessel-capture: %s\n", message.c_str());
    return 1;
}

bool OpenShow(int width, int height, std::string* error) {
    SetCaptureScreenSize(width, height);
    if (!OpenHeadlessGl(width, height, error)) {
        *error = "no OpenGL: " + *error;
        return false;
    }
    if (!SystemInit()) {
        *error = "this OpenGL cannot run the show (3.3 needed)";
        return false;
    }
    SetUpShowProjection();
    return true;
}

// The sound mixed in step k belongs to frame k - 1: the span's soundtrack is
// what steps first+1 .. end mix, the last share mixed after the loop.
void KeepStepSound(const CaptureSession& session, std::int64_t k, FrameSpan span,
                   std::vector<std::int16_t>* soundtrack) {
    if (k > span.first && k <= span.end) {
        soundtrack->insert(soundtrack->end(), session.Sound().begin(), session.Sound().end());
    }
}

void KeepLastSound(CaptureSession& session, FrameSpan span, std::vector<std::int16_t>* soundtrack) {
    session.MixUntil(span.end);
    soundtrack->insert(soundtrack->end(), session.Sound().begin(), session.Sound().end());
}

// The soundtrack of a span without drawing a frame: for joining segments.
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

// One process's capture: the whole span, or one segment of it.
int RunCapture(const CaptureOptions& options) {
    std::string error;
    const int width = ScreenWidth(options.size);
    const int height = options.size;
    const int fps = options.fps;
    const bool segment = options.segments > 0;
    const bool quiet = options.progressFd >= 0;

    // Every output is checked before the first frame is rendered.
    const bool stillsOnly = !options.stills.empty() || !options.contactSheet.empty();
    const std::string stillsDir = options.framesDir.empty() ? "." : options.framesDir;
    if (!options.stills.empty() || !options.framesDir.empty()) {
        if (!EnsureWritableDirectory(stillsDir, &error)) return BadUsage(error);
    }
    if (!options.contactSheet.empty() && !CheckWritableFile(options.contactSheet, &error)) {
        return BadUsage(error);
    }
    const FrameSpan requested = RequestedSpan(options);
    const FrameSpan span =
        segment ? SegmentSpan(requested, options.segment, options.segments) : requested;
    std::unique_ptr<VideoSink> sink;
    FfmpegVideoSink* encoder = nullptr;
    if (!stillsOnly) {
        if (!options.framesDir.empty()) {
            sink = std::make_unique<PngVideoSink>(options.framesDir, width, height,
                                                  static_cast<int>(span.first - requested.first));
        } else {
            if (!CheckWritableFile(options.out, &error)) return BadUsage(error);
            auto video = std::make_unique<FfmpegVideoSink>(options.out, width, height, fps,
                                                           options.crf, !segment);
            if (!video->Start(&error)) return Fail(error);
            encoder = video.get();
            sink = std::move(video);
        }
    }

    if (!OpenShow(width, height, &error)) return Fail(error);
    CaptureSession session(fps);
    session.Start();

    // Which frames are kept.
    std::vector<std::int64_t> stillFrames;
    std::vector<double> stillTimes = options.stills;
    if (!options.contactSheet.empty()) {
        stillTimes.insert(stillTimes.end(), std::begin(ContactSheetTimes),
                          std::end(ContactSheetTimes));
    }
    for (double t : stillTimes)
        stillFrames.push_back(static_cast<std::int64_t>(std::llround(t * fps)));
    const std::int64_t lastNeeded =
        stillsOnly ? *std::max_element(stillFrames.begin(), stillFrames.end()) + 1 : span.end;
    auto keepsVideo = [&](std::int64_t k) {
        return !stillsOnly && k >= span.first && k < span.end;
    };
    auto keepsStill = [&](std::int64_t k) {
        return std::find(stillFrames.begin(), stillFrames.end(), k) != stillFrames.end();
    };

    std::vector<std::int16_t> soundtrack;
    std::vector<std::vector<std::uint8_t>> sheetFrames(std::size(ContactSheetTimes));
    std::vector<std::uint8_t> picture;
    // Runs on the encoder thread, in frame order.
    FrameQueue queue(
        width, height, QueuedFrames,
        [&](std::int64_t k, const std::vector<std::uint8_t>& readBack) {
            if (keepsVideo(k) && !sink->AddFrame(readBack)) return false;
            if (!keepsStill(k)) return true;
            std::vector<std::uint8_t>& frame = picture;
            TopDownOpaque(readBack, width, height, &frame);
            for (std::size_t i = 0; i < options.stills.size(); ++i) {
                if (stillFrames[i] == k && !WritePng(stillsDir + "/" + StillName(options.stills[i]),
                                                     width, height, frame)) {
                    return false;
                }
            }
            for (std::size_t i = 0; i < sheetFrames.size() && !options.contactSheet.empty(); ++i) {
                if (stillFrames[options.stills.size() + i] == k) sheetFrames[i] = frame;
            }
            return true;
        });
    FrameRing ring;
    if (!ring.Open(
            width, height, RingSlots,
            [&](std::int64_t k, std::vector<std::uint8_t>& pixels) {
                return queue.Push(k, pixels);
            },
            &error)) {
        return Fail(error);
    }

    ProgressBar bar(static_cast<int>(lastNeeded));
    auto report = [&](std::int64_t k) {
        if (!quiet) {
            bar.Update(static_cast<int>(k + 1), static_cast<double>(k) / fps);
        } else if (k + 1 == span.end || (k + 1 - span.first) % 15 == 0) {
            // One short line per write: the lines of all segments stay whole.
            const std::string line = std::to_string(options.segment) + " " +
                                     std::to_string(std::max<std::int64_t>(0, k + 1 - span.first)) +
                                     "\n";
            if (write(options.progressFd, line.data(), line.size()) < 0) return;
        }
    };

    Clock::duration stepping{}, fastForward{};
    std::int64_t keptFrames = 0;
    const auto started = Clock::now();
    for (std::int64_t k = 0; k < lastNeeded && !ring.Failed(); ++k) {
        const bool keep = keepsVideo(k) || keepsStill(k);
        if (keep) ring.BeginFrame();
        const auto mark = Clock::now();
        const bool running = session.Step(k, keep);
        (keep ? stepping : fastForward) += Clock::now() - mark;
        if (!segment) KeepStepSound(session, k, span, &soundtrack);
        if (!running) break;
        if (keep) {
            ring.EndFrame(k);
            ++keptFrames;
        }
        if (keep || !quiet) report(k);
    }
    bool handedOn = ring.Finish();
    handedOn = queue.Finish() && handedOn;
    // The read and encode threads have ended and count apart (the reading
    // context's renderer threads, which draw nothing, ended with it); the
    // drawing context's renderer threads live on.
    const auto thread = ThreadCpuSeconds();
    const auto rendered = Clock::now();
    if (!quiet) bar.Finish();
    if (!handedOn) return Fail("writing the frames failed");

    const double wall = Seconds(rendered - started);
    const FrameRing::Times& ringTimes = ring.StageTimes();
    if (!quiet && stillsOnly) {
        std::fprintf(
            stderr, "tessel-capture: %.1f s in all: %lld frames drawn, %lld fast-forwarded\n", wall,
            static_cast<long long>(keptFrames), static_cast<long long>(lastNeeded - keptFrames));
    } else if (!quiet) {
        std::fprintf(
            stderr,
            "tessel-capture: %.1f s in all, %.1f fps: frame steps %.1f s, fast-forward %.1f s, "
            "waiting for a free framebuffer %.1f s, waiting on the encoder %.1f s\n",
            wall, keptFrames / std::max(wall, 1e-9), Seconds(stepping), Seconds(fastForward),
            ringTimes.waitingSlot, queue.PushWaitSeconds());
    }

    if (sink) {
        if (!segment) KeepLastSound(session, span, &soundtrack);
        if (!(segment && !options.framesDir.empty()) && !sink->Finish(soundtrack, SampleRate)) {
            return Fail("finishing the output failed");
        }
        if (!quiet) {
            std::fprintf(
                stderr, "tessel-capture: wrote %s\n",
                options.framesDir.empty() ? options.out.c_str() : options.framesDir.c_str());
        }
    }
    if (options.stats) {
        const double n = static_cast<double>(std::max<std::int64_t>(keptFrames, 1));
        auto ms = [n](double s) { return 1000.0 * s / n; };
        auto cpu = [&](const char* group) {
            const auto found = thread.find(group);
            return found == thread.end() ? 0.0 : found->second;
        };
        const double encoderCpu = encoder ? encoder->EncoderCpuSeconds() : 0.0;
        std::fprintf(
            stderr,
            "tessel-capture: stats%s: %lld frames kept in %.2f s (%.2f fps)\n"
            "  frame thread, ms per kept frame: music mix %.2f, scene step and draw "
            "submission %.2f (music included), fence and flush %.2f, waiting for a free "
            "framebuffer %.2f\n"
            "  fast-forward: %.2f s for %lld frames not kept\n"
            "  read thread, ms per frame: waiting for the renderer %.2f, reading back %.2f, "
            "waiting on the encoder queue %.2f\n"
            "  encode thread, ms per frame: handing to the encoder %.2f\n"
            "  CPU ms per kept frame: frame thread %.2f, renderer threads %.2f, read thread "
            "%.2f, encode thread %.2f, encoder process %.2f, other threads %.2f\n",
            segment ? (" of segment " + std::to_string(options.segment) + "/" +
                       std::to_string(options.segments))
                          .c_str()
                    : "",
            static_cast<long long>(keptFrames), wall, keptFrames / std::max(wall, 1e-9),
            ms(session.MixSeconds()), ms(Seconds(stepping)), ms(ringTimes.queueing),
            ms(ringTimes.waitingSlot), Seconds(fastForward),
            static_cast<long long>(lastNeeded - keptFrames), ms(ringTimes.waitingRenderer),
            ms(ringTimes.copying), ms(queue.PushWaitSeconds()), ms(queue.HandleSeconds()),
            ms(cpu("frame thread")), ms(cpu("renderer threads")), ms(ringTimes.readerCpu),
            ms(queue.WorkerCpuSeconds()), ms(encoderCpu), ms(cpu("other")));
    }
    if (!options.contactSheet.empty()) {
        if (!WriteContactSheet(options.contactSheet, sheetFrames, width, height)) {
            return Fail("writing the contact sheet failed");
        }
        std::fprintf(stderr, "tessel-capture: wrote %s\n", options.contactSheet.c_str());
    }
    return 0;
}

// The soundtrack of the requested span, mixed once, next to the joined
// segments: into the MP4 with the videos, or as the frames' WAV.
int FinishJoin(const CaptureOptions& options, const std::vector<std::string>& parts) {
    std::string error;
    const int width = ScreenWidth(options.size);
    if (!OpenShow(width, options.size, &error)) return Fail(error);
    CaptureSession session(options.fps);
    session.Start();
    const std::vector<std::int16_t> soundtrack = MixSpanSound(session, RequestedSpan(options));
    if (!options.framesDir.empty()) {
        if (!WriteWav(options.framesDir + "/soundtrack.wav", soundtrack, SampleRate)) {
            return Fail("writing the soundtrack failed");
        }
    } else if (!JoinVideos(parts, soundtrack, SampleRate, options.out, &error)) {
        return Fail(error);
    }
    std::fprintf(stderr, "tessel-capture: wrote %s\n",
                 options.framesDir.empty() ? options.out.c_str() : options.framesDir.c_str());
    return 0;
}

// Each part must be the segment these options make of the span, in its
// place: the size, the frame rate and the frame count of part i of n. Parts
// of another span, rate or size, or given in another order, would join into
// a video that does not fit its soundtrack.
bool CheckParts(const CaptureOptions& options, const std::vector<std::string>& parts,
                std::string* error) {
    const int n = static_cast<int>(parts.size());
    const int width = ScreenWidth(options.size);
    const std::string rate = std::to_string(options.fps) + "/1";
    for (int i = 0; i < n; ++i) {
        VideoFacts facts;
        if (!ProbeVideo(parts[i], &facts)) {
            *error = "no video stream in segment " + parts[i];
            return false;
        }
        const FrameSpan expected = SegmentSpan(RequestedSpan(options), i, n);
        const long long frames = expected.end - expected.first;
        if (facts.width != width || facts.height != options.size || facts.frameRate != rate ||
            facts.frames != frames) {
            *error = "segment " + parts[i] + " is " + std::to_string(facts.width) + "x" +
                     std::to_string(facts.height) + " at " + facts.frameRate + " fps with " +
                     std::to_string(facts.frames) + " frames, but part " + std::to_string(i) +
                     " of " + std::to_string(n) + " of this span is " + std::to_string(width) +
                     "x" + std::to_string(options.size) + " at " + rate + " fps with " +
                     std::to_string(frames) +
                     " frames (give the segments' --size, --fps, "
                     "--from and --to)";
            return false;
        }
    }
    return true;
}

int RunJoin(const CaptureOptions& options) {
    std::string error;
    for (const std::string& part : options.join) {
        if (!std::filesystem::is_regular_file(part)) return BadUsage("no segment video " + part);
    }
    if (!CheckParts(options, options.join, &error)) return BadUsage(error);
    if (!CheckWritableFile(options.out, &error)) return BadUsage(error);
    return FinishJoin(options, options.join);
}

// Runs the segments as processes of this same program, one progress bar over
// them all, then joins them.
int RunJobs(const CaptureOptions& options, int argc, char** argv) {
    std::string error;
    const bool toVideo = options.framesDir.empty();
    if (toVideo && !CheckWritableFile(options.out, &error)) return BadUsage(error);
    if (!toVideo && !EnsureWritableDirectory(options.framesDir, &error)) return BadUsage(error);
    const std::string partsDir = options.out + ".parts";
    if (toVideo && !EnsureWritableDirectory(partsDir, &error)) return BadUsage(error);

    int progress[2];
    if (pipe(progress) != 0) return Fail("cannot make a pipe");
    fcntl(progress[0], F_SETFD, FD_CLOEXEC);

    std::vector<std::string> common;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--jobs" || argument == "--out" || argument == "--progress-fd") {
            ++i;
            continue;
        }
        common.push_back(argument);
    }
    std::vector<std::string> parts;
    std::vector<pid_t> children;
    for (int i = 0; i < options.jobs; ++i) {
        std::vector<std::string> arguments{"tessel-capture"};
        arguments.insert(arguments.end(), common.begin(), common.end());
        arguments.insert(arguments.end(),
                         {"--segment", std::to_string(i) + "/" + std::to_string(options.jobs),
                          "--progress-fd", std::to_string(progress[1])});
        if (toVideo) {
            parts.push_back(partsDir + "/part-" + std::to_string(i) + ".mp4");
            arguments.insert(arguments.end(), {"--out", parts.back()});
        }
        std::vector<char*> pointers;
        for (std::string& argument : arguments) pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        pid_t child = -1;
        if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, pointers.data(), environ) !=
            0) {
            close(progress[1]);
            for (pid_t started : children) waitpid(started, nullptr, 0);
            return Fail("cannot start the segment processes");
        }
        children.push_back(child);
    }
    close(progress[1]);

    const FrameSpan span = RequestedSpan(options);
    ProgressBar bar(static_cast<int>(span.end - span.first));
    std::vector<std::int64_t> done(options.jobs, 0);
    std::string pending;
    char buffer[512];
    for (ssize_t n; (n = read(progress[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;
             pending.erase(0, end + 1)) {
            int which = 0;
            long long frames = 0;
            if (std::sscanf(pending.c_str(), "%d %lld", &which, &frames) == 2 && which >= 0 &&
                which < options.jobs) {
                done[which] = frames;
            }
        }
        std::int64_t all = 0;
        for (std::int64_t d : done) all += d;
        bar.Update(static_cast<int>(all), static_cast<double>(span.first + all) / options.fps);
    }
    close(progress[0]);
    bar.Finish();
    bool allDone = true;
    for (pid_t child : children) {
        int status = 0;
        allDone = waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0 && allDone;
    }
    int result = 0;
    if (!allDone) {
        result = Fail("a segment failed");
    } else if (toVideo && !CheckParts(options, parts, &error)) {
        result = Fail(error);
    } else {
        result = FinishJoin(options, parts);
    }
    if (toVideo) std::filesystem::remove_all(partsDir);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto parsed = ParseCaptureOptions(argc, argv, &error);
    if (!parsed) return BadUsage(error);
    const CaptureOptions& options = *parsed;
    if (options.help) {
        std::fputs(CaptureUsage, stdout);
        return 0;
    }
    // An encoder that dies shows as a failed write, not as a silent end.
    signal(SIGPIPE, SIG_IGN);
    if (!options.join.empty()) return RunJoin(options);
    if (options.jobs > 1) return RunJobs(options, argc, argv);
    return RunCapture(options);
}
