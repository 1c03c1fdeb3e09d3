#pragma once
// Start-up of the show and its counterpart on the way out.

struct ProgressCallback;

// Frames a second of the music's sound, live and offline.
constexpr int ShowSampleRate = 44100;

// The scene the show opens on, before the timeline's first switch.
constexpr const char* ShowFirstScene = "LogoScene";

// Sets up the cube renderer and the cube arrays, makes and registers the six
// scenes in show order, selects the first, then starts the music with its
// instrument syncs and takes the show's clock origin. Reports progress 0, 50
// and 200. Always returns 1: without audio the show runs silent on its clock.
int DemoInit(ProgressCallback* progress);

// The show from its first frame again, in the window and with the music that
// start-up made, for a show on a loop: the music stopped (its syncs not yet
// delivered dropped), the cube arrays, the frame thread's random sequence,
// every scene, the scene manager and the timeline back to where start-up
// left them, the first scene requested, then the music played from its start
// at full volume and the clock origin taken anew. Nothing is made or freed,
// so a loop costs no memory. The next frame step is the first of the show.
void DemoRestart();

// The show's one shutdown step before the window goes: stops and frees the
// music, then releases the scratch arena too, although the name speaks only
// of the music (the entry point calls nothing else of start-up's undoing).
void MusicShutdown();
