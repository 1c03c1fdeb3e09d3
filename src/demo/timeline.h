#pragma once
// The frame step: reads the clock, fires the next cue of the fixed show
// timeline when its time has come, updates and renders the current scene,
// and draws the credits while they run.

#include <cstdint>

#include "music/music.h"

enum class CueAction { SwitchScene, FadeMusic, EndShow };

struct Cue {
    float time;  // seconds of show time
    CueAction action;
    const char* sceneName;  // for SwitchScene
};

// The show ends this many seconds after the music started: the last cue.
constexpr float ShowLengthSeconds = 140.0f;

constexpr int CueCount = 7;
extern const Cue DemoTimeline[CueCount];

// The cue whose number the credits run under (from the 100 s switch to the fade).
constexpr int CreditsCueState = 5;

extern int cueState;              // index of the next cue, 0..6
extern std::uint32_t frameStart;  // clock reading at the start of this step
extern float frameDuration;       // seconds from the previous step's start to this one's

// One step of the show. Returns 1 once the show has reached its end (the
// caller then shuts down as on Esc), else 0. With draw false the step does
// everything but the drawing (no cubes, no credits): the scenes' state never
// depends on GL, so an offline renderer can reach any point of the show at
// the cost of the simulation alone.
int DemoFrame(bool draw = true);

// The music library's sync callback; safe to call from its thread.
void MusicSyncCallback(HSYNC syncHandle, DWORD channel, DWORD data, void* user);

// Back to the state before the first step (tests and the capture tool).
void ResetTimeline();
