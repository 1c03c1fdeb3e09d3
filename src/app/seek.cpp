#include "app/seek.h"

#include <algorithm>
#include <cstdint>

#include "demo/show_state.h"
#include "demo/timeline.h"
#include "music/music.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_backend.h"
#include "platform/clock/virtual_clock.h"
#include "scene/scene_manager.h"

namespace {

// The capture tool's frame rate and the rate the music is mixed at
// (DemoInit's): the steps and the sound between them are the capture's.
constexpr std::int64_t StepsPerSecond = 60;
constexpr std::int64_t SampleRate = 44100;
// The capture tool's clock origin (tools/capture/capture_session.cpp). A scene
// may read the clock itself, not only the show's time (the sea's sway does),
// so the seek counts from the same reading.
constexpr std::uint32_t CaptureOrigin = 0xFFFE0000u;

// After the skip the show's clock is the system's, moved on by the time skipped.
std::uint32_t clockShift = 0;

std::uint32_t ShiftedClock() {
    return SystemMilliseconds() + clockShift;
}

}  // namespace

void SeekShow(float seconds) {
    if (!(seconds > 0.0f)) return;
    const float target = std::min(seconds, ShowLengthSeconds);
    const auto lastStep = static_cast<std::int64_t>(target * static_cast<float>(StepsPerSecond));

    // The show's time counts from the music's start, wherever the clock read
    // then: from here on it counts from the capture's origin.
    const std::uint32_t origin = CaptureOrigin;
    startTime = origin;
    std::uint32_t reached = origin;
    StartVirtualClock(origin);
    // The music's first notes may have been heard while start-up waited for
    // its sound: they belong to no step of the seek, which delivers them
    // again in their place.
    if (music) MusicSkipTo(music, 0);
    SceneManager::GetInstance()->DiscardSyncs();
    for (std::int64_t k = 0; k <= lastStep; ++k) {
        // Step k comes once the sound before its time has been mixed, so the
        // syncs of the notes in it reach this step, as in a capture.
        if (music) MusicSkipTo(music, static_cast<QWORD>(k * SampleRate / StepsPerSecond));
        reached = origin + static_cast<std::uint32_t>(k * 1000 / StepsPerSecond);
        MoveVirtualClock(reached);
        if (DemoFrame(false) != 0) break;
    }

    // Returns once the sound at the new place is heard: that is the show's
    // time `reached` from here on.
    if (music) BASS_ChannelPlay(music, 0);
    clockShift = reached - SystemMilliseconds();
    SetClockSource(ShiftedClock);
}
