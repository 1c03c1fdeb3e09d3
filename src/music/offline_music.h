#pragma once
// The capture tool's music player: the same eight calls the show makes, on
// the same module renderer as the live player, but with no audio device.
// Nothing plays by itself; the tool pulls the sound frame by frame, and the
// instrument syncs fire, on the calling thread, for the notes in what it pulls.

#include <cstddef>
#include <cstdint>

// Renders the next frames of the playing module (2 x frames samples, left
// first); silence when nothing plays. Syncs fire before it returns.
void RenderOfflineMusic(std::int16_t* pcm, std::size_t frames);
