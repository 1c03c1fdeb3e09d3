#include "demo/timeline.h"

#include <string>

#include "demo/show_state.h"
#include "platform/clock/clock.h"
#include "scene/scene_manager.h"
#include "scenes/starfield_scene.h"

// clang-format off
const Cue DemoTimeline[CueCount] = {
    {24.0f,  CueAction::SwitchScene, "SpinningCube"},
    {46.5f,  CueAction::SwitchScene, "SeaScene"},
    {69.5f,  CueAction::SwitchScene, "SquidScene"},
    {96.0f,  CueAction::SwitchScene, "ExplosionScene"},
    {100.0f, CueAction::SwitchScene, "StarfieldScene"},
    {133.0f, CueAction::FadeMusic,   nullptr},
    {ShowLengthSeconds, CueAction::EndShow, nullptr},
};
// clang-format on

int cueState = 0;
std::uint32_t frameStart = 0;
float frameDuration = 0.0f;

namespace {
constexpr DWORD FadeMilliseconds = 7000;
bool anyStepTaken = false;

float MillisecondsToSeconds(std::uint32_t later, std::uint32_t earlier) {
    return static_cast<float>(static_cast<std::int32_t>(later - earlier)) * 0.001f;
}
}  // namespace

void ResetTimeline() {
    cueState = 0;
    frameStart = 0;
    frameDuration = 0.0f;
    anyStepTaken = false;
}

int DemoFrame(bool draw) {
    const std::uint32_t now = timeGetTime();
    // The step's duration runs from the previous step's start to this one's, so
    // it includes the buffer swap, where a driver may wait for the display or
    // (a software renderer) do the drawing itself.
    frameDuration = anyStepTaken ? MillisecondsToSeconds(now, frameStart) : 0.0f;
    frameStart = now;
    anyStepTaken = true;

    const float showTime = MillisecondsToSeconds(now, startTime);
    const Cue& cue = DemoTimeline[cueState];
    if (showTime >= cue.time) {
        switch (cue.action) {
            case CueAction::SwitchScene:
                sceneManager->RequestSwitch(std::string(cue.sceneName));
                break;
            case CueAction::FadeMusic:
                BASS_ChannelSlideAttribute(music, BASS_ATTRIB_VOL, 0.0f, FadeMilliseconds);
                break;
            case CueAction::EndShow:
                // The caller ends the run through the same shutdown as Esc.
                return 1;
        }
        ++cueState;
    }

    sceneManager->Update(frameDuration);
    if (!draw) return 0;
    sceneManager->Render();

    if (cueState == CreditsCueState) {
        if (auto* closing = dynamic_cast<StarfieldScene*>(sceneManager->CurrentScene())) {
            closing->DrawCredits();
        }
    }
    return 0;
}

void MusicSyncCallback(HSYNC syncHandle, DWORD channel, DWORD data, void* user) {
    if (sceneManager) {
        sceneManager->OnMusicSync(syncHandle, channel, data,
                                  reinterpret_cast<std::uintptr_t>(user));
    }
}
