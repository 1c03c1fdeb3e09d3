/*
 * Opens the headless GL context at a chosen screen size and drives the show frame by frame, mixing
 * the offline music before each step so the sound keeps pace with the frames. OpenShow runs first;
 * Start then starts the stepper's clock and runs the show's start-up; each Step k mixes the
 * samples due by frame k, then steps that frame and draws it only when asked.
 */
#include "capture_session.h"

#include <chrono>

#include "app/gl_state.h"
#include "app/loading_screen.h"
#include "app/screen_size.h"
#include "app/system_init.h"
#include "capture_frames.h"
#include "demo/demo_init.h"
#include "music/offline_music.h"
#include "platform/headless/headless_gl.h"

namespace {
void NoProgress(void*, int) {}
}  // namespace

bool OpenShow(int width, int height, std::string* error) {
    SetScreenSize(width, height);
    if (!OpenHeadlessGl(width, height, error)) return false;
    if (!SystemInit()) {
        *error = "this OpenGL cannot run the show (3.3 needed)";
        return false;
    }
    SetUpShowProjection();
    return true;
}

bool OpenShow(int height, std::string* error) {
    return OpenShow(ScreenWidthFor(height), height, error);
}

CaptureSession::CaptureSession(int fps) : stepper(fps) {}

void CaptureSession::Start() {
    stepper.StartClock();
    ProgressCallback progress{nullptr, NoProgress};
    DemoInit(&progress);
}

void CaptureSession::MixUntil(std::int64_t k) {
    const auto started = std::chrono::steady_clock::now();
    const std::uint64_t samplesDue = stepper.SoundDueAt(k);
    // The buffer keeps only this step's share, two values per sample: with 800 samples mixed and
    // 1600 due, it is replaced by 1600 zeroed values for the player to fill.
    sound.assign(2 * (samplesDue - samplesMixed), 0);
    RenderOfflineMusic(sound.data(), samplesDue - samplesMixed);
    samplesMixed = samplesDue;
    mixSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

bool CaptureSession::Step(std::int64_t k, bool draw) {
    MixUntil(k);
    return stepper.Step(k, draw);
}
