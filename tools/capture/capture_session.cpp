#include "capture_session.h"

#include <chrono>

#include "app/gl_state.h"
#include "app/loading_screen.h"
#include "app/screen_size.h"
#include "app/system_init.h"
#include "capture_frames.h"
#include "demo/demo_init.h"
#include "demo/timeline.h"
#include "offline_music.h"
#include "platform/clock/virtual_clock.h"
#include "platform/headless/headless_gl.h"

namespace {
// Any origin serves; this one makes the 32-bit clock wrap during the show.
constexpr std::uint32_t Origin = 0xFFFE0000u;

void NoProgress(void*, int) {}
}  // namespace

bool OpenShow(int height, std::string* error) {
    SetCaptureScreenSize(height);
    if (!OpenHeadlessGl(ScreenWidth(), ScreenHeight(), error)) {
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

CaptureSession::CaptureSession(int fps) : fps(fps) {}

void CaptureSession::Start() {
    StartVirtualClock(Origin);
    ProgressCallback progress{nullptr, NoProgress};
    DemoInit(&progress);
}

void CaptureSession::MixUntil(std::int64_t k) {
    const auto started = std::chrono::steady_clock::now();
    const std::uint64_t samplesDue = static_cast<std::uint64_t>(k) * SampleRate / fps;
    sound.assign(2 * (samplesDue - samplesMixed), 0);
    RenderOfflineMusic(sound.data(), samplesDue - samplesMixed);
    samplesMixed = samplesDue;
    mixSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

bool CaptureSession::Step(std::int64_t k, bool draw) {
    MixUntil(k);
    MoveVirtualClock(Origin + static_cast<std::uint32_t>(k * 1000 / fps));
    return DemoFrame(draw) == 0;
}
