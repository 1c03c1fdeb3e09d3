#include "app/seek.h"

#include <algorithm>
#include <cstdint>

#include "demo/show_state.h"
#include "demo/show_stepper.h"
#include "demo/timeline.h"
#include "music/music.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_backend.h"
#include "scene/scene_manager.h"

namespace {

// The capture's usual rate: the steps and the sound between them are a
// capture's at 60 frames a second.
constexpr int StepsPerSecond = 60;

// After the skip the show's clock is the system's, moved on by the time skipped.
std::uint32_t clockShift = 0;

std::uint32_t ShiftedClock() {
    return SystemMilliseconds() + clockShift;
}

}  // namespace

void SeekShow(float seconds) {
    if (!(seconds > 0.0f)) return;
    const ShowStepper stepper(StepsPerSecond);
    const float target = std::min(seconds, ShowLengthSeconds);
    const auto lastStep = static_cast<std::int64_t>(target * static_cast<float>(StepsPerSecond));

    // The show's time counts from the music's start, wherever the clock read
    // then: from here on it counts from the stepper's origin.
    startTime = ShowStepper::ClockOrigin;
    std::uint32_t reached = ShowStepper::ClockOrigin;
    stepper.StartClock();
    // The music's first notes may have been heard while start-up waited for
    // its sound: they belong to no step of the seek, which delivers them
    // again in their place.
    if (music) MusicSkipTo(music, 0);
    SceneManager::GetInstance()->DiscardSyncs();
    for (std::int64_t k = 0; k <= lastStep; ++k) {
        // Step k comes once the sound before its time has been mixed, so the
        // syncs of the notes in it reach this step, as in a capture.
        if (music) MusicSkipTo(music, stepper.SoundDueAt(k));
        reached = stepper.ClockAt(k);
        if (!stepper.Step(k, false)) break;
    }

    // Returns once the sound at the new place is heard: that is the show's
    // time `reached` from here on.
    if (music) BASS_ChannelPlay(music, 0);
    clockShift = reached - SystemMilliseconds();
    SetClockSource(ShiftedClock);
}
