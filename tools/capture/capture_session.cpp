#include "capture_session.h"

#include <chrono>

#include "app/loading_screen.h"
#include "demo/demo_init.h"
#include "demo/timeline.h"
#include "offline_music.h"
#include "platform/clock/clock.h"

namespace {
// Any origin serves; this one makes the 32-bit clock wrap during the show.
constexpr std::uint32_t Origin = 0xFFFE0000u;

std::uint32_t virtualNow = Origin;
std::uint32_t VirtualClock() {
    return virtualNow;
}

void NoProgress(void*, int) {}
}  // namespace

CaptureSession::CaptureSession(int fps) : fps(fps) {}

std::uint32_t CaptureSession::ClockOrigin() {
    return Origin;
}

void CaptureSession::Start() {
    virtualNow = Origin;
    SetClockSource(VirtualClock);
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
    virtualNow = Origin + static_cast<std::uint32_t>(k * 1000 / fps);
    return DemoFrame(draw) == 0;
}
