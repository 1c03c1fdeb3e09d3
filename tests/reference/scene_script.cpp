#include "scene_script.h"

#include "platform/clock/clock.h"
#include "platform/clock/virtual_clock.h"

namespace {
// An arbitrary start of the system clock, as if the machine had been up a while.
constexpr std::uint32_t ClockStart = 123456789u;
}  // namespace

void SceneScript::DeliverSyncs(Scene& scene, int frame) const {
    // Pitches walk over two octaves around 70, so the sea's swell goes both ways.
    const std::uint32_t note = static_cast<std::uint32_t>(58 + (frame / 4 * 5) % 25);
    const std::uint32_t data = note | (64u << 16);
    for (const ScriptedNote& scripted : notes) {
        if (frame % scripted.everyFrames == 0) scene.OnMusicSync(1, 0, data, scripted.instrument);
    }
    if (frame % 8 == 4) scene.OnMusicSync(1, 2, data, otherInstrument);
}

std::uint32_t SceneScript::ClockAt(int frame) {
    return ClockStart + static_cast<std::uint32_t>(frame) * 50u / 3u;
}

ScriptClock::ScriptClock() {
    StartVirtualClock(SceneScript::ClockAt(0));
}

ScriptClock::~ScriptClock() {
    SetClockSource(nullptr);
}

void ScriptClock::SetFrame(int frame) {
    MoveVirtualClock(SceneScript::ClockAt(frame));
}
