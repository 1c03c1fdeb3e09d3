// tessel-capture: renders the show offline to a video with its soundtrack,
// at a fixed frame rate, on any machine. The real start-up and timeline run
// on a virtual millisecond clock that reads floor(k * 1000 / fps) at frame k,
// so each frame step sees the dt the live loop would see at that rate; the
// music is mixed in step with the frames and each instrument sync reaches the
// scenes in the first frame step after its tick.

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/gl_state.h"
#include "app/memory.h"
#include "capture_options.h"
#include "capture_session.h"
#include "contact_sheet.h"
#include "platform/headless_gl.h"
#include "platform/png_writer.h"
#include "progress_bar.h"
#include "screen_size_runtime.h"
#include "video_sink.h"

namespace {

constexpr int SampleRate = CaptureSession::SampleRate;
constexpr double ShowLength = 140.0;

std::int64_t FrameAt(double seconds, int fps) {
    return static_cast<std::int64_t>(std::ceil(seconds * fps - 1e-9));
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

int Fail(const std::string& message) {
    std::fprintf(stderr, "tessel-capture: %s\n", message.c_str());
    return 1;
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
    const int width = options.size == 1080 ? 1920 : 1280;
    const int height = options.size;
    const int fps = options.fps;

    // Every output is checked before the first frame is rendered.
    const bool stillsOnly = !options.stills.empty() || !options.contactSheet.empty();
    const std::string stillsDir = options.framesDir.empty() ? "." : options.framesDir;
    if (!options.stills.empty() || !options.framesDir.empty()) {
        if (!EnsureWritableDirectory(stillsDir, &error)) return BadUsage(error);
    }
    if (!options.contactSheet.empty() && !CheckWritableFile(options.contactSheet, &error)) {
        return BadUsage(error);
    }
    std::unique_ptr<VideoSink> sink;
    if (!stillsOnly) {
        if (!options.framesDir.empty()) {
            sink = std::make_unique<PngVideoSink>(options.framesDir, width, height);
        } else {
            if (!CheckWritableFile(options.out, &error)) return BadUsage(error);
            auto video = std::make_unique<FfmpegVideoSink>(options.out, width, height, fps);
            if (!video->Start(&error)) return Fail(error);
            sink = std::move(video);
        }
    }

    SetCaptureScreenSize(width, height);
    if (!OpenHeadlessGl(width, height, &error)) return Fail("no OpenGL: " + error);
    if (!SystemInit()) return Fail("this OpenGL cannot run the show (3.3 needed)");
    SetUpShowProjection();

    CaptureSession session(fps);
    session.Start();

    // Which frames are kept.
    std::vector<std::int64_t> stillFrames;
    std::vector<double> stillTimes = options.stills;
    if (!options.contactSheet.empty()) {
        stillTimes.insert(stillTimes.end(), std::begin(ContactSheetTimes), std::end(ContactSheetTimes));
    }
    for (double t : stillTimes) stillFrames.push_back(static_cast<std::int64_t>(std::llround(t * fps)));
    const std::int64_t firstFrame = FrameAt(options.from, fps);
    const std::int64_t endFrame = FrameAt(std::min(options.to, ShowLength), fps);
    const std::int64_t lastNeeded =
        stillsOnly ? *std::max_element(stillFrames.begin(), stillFrames.end()) + 1 : endFrame;

    std::vector<std::int16_t> soundtrack;
    std::vector<std::vector<std::uint8_t>> sheetFrames(std::size(ContactSheetTimes));
    ProgressBar bar(static_cast<int>(lastNeeded));

    // Where the time goes: frame steps (scene updates and GL submission), the
    // read-back (which waits for the software renderer to finish), encoding.
    using Clock = std::chrono::steady_clock;
    Clock::duration stepping{}, readingBack{}, encoding{};
    const auto started = Clock::now();

    for (std::int64_t k = 0; k < lastNeeded; ++k) {
        const bool keepVideo = !stillsOnly && k >= firstFrame && k < endFrame;
        const bool keepStill = std::find(stillFrames.begin(), stillFrames.end(), k) != stillFrames.end();
        // Frames nobody keeps still run the scenes but skip the rasterisation.
        if (!keepVideo && !keepStill) glEnable(GL_RASTERIZER_DISCARD);
        auto mark = Clock::now();
        const bool running = session.Step(k);
        glDisable(GL_RASTERIZER_DISCARD);
        stepping += Clock::now() - mark;
        // The sound mixed for this step belongs to the frame before it.
        if (k > firstFrame && k <= endFrame) {
            soundtrack.insert(soundtrack.end(), session.Sound().begin(), session.Sound().end());
        }
        if (!running) break;

        if (keepVideo || keepStill) {
            mark = Clock::now();
            const std::vector<std::uint8_t> frame = ReadHeadlessFrame();
            readingBack += Clock::now() - mark;
            mark = Clock::now();
            if (keepVideo && !sink->AddFrame(frame)) return Fail("writing the video failed");
            encoding += Clock::now() - mark;
            for (std::size_t i = 0; i < options.stills.size(); ++i) {
                if (stillFrames[i] == k && !WritePng(stillsDir + "/" + StillName(options.stills[i]), width, height, frame)) {
                    return Fail("writing a still failed");
                }
            }
            for (std::size_t i = 0; i < sheetFrames.size() && !options.contactSheet.empty(); ++i) {
                if (stillFrames[options.stills.size() + i] == k) sheetFrames[i] = frame;
            }
        }
        bar.Update(static_cast<int>(k + 1), static_cast<double>(k) / fps);
    }
    bar.Finish();

    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    std::fprintf(stderr,
                 "tessel-capture: %.1f s in all: frame steps %.1f s, GL finish and read-back %.1f s, "
                 "waiting on the encoder %.1f s\n",
                 seconds(Clock::now() - started), seconds(stepping), seconds(readingBack),
                 seconds(encoding));
    if (sink) {
        // The last frame's share of sound, so that audio and video end together.
        session.MixUntil(endFrame);
        soundtrack.insert(soundtrack.end(), session.Sound().begin(), session.Sound().end());
        if (!sink->Finish(soundtrack, SampleRate)) return Fail("finishing the output failed");
        std::fprintf(stderr, "tessel-capture: wrote %s\n",
                     options.framesDir.empty() ? options.out.c_str() : options.framesDir.c_str());
    }
    if (!options.contactSheet.empty()) {
        if (!WriteContactSheet(options.contactSheet, sheetFrames, width, height)) {
            return Fail("writing the contact sheet failed");
        }
        std::fprintf(stderr, "tessel-capture: wrote %s\n", options.contactSheet.c_str());
    }
    return 0;
}
