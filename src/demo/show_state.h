#pragma once
// What start-up leaves for the frame step and the music callback.

#include <cstdint>

#include "music/music.h"

class SceneManager;

extern SceneManager* sceneManager;  // null until start-up has made it
extern HMUSIC music;                // the loaded module, 0 without audio
extern std::uint32_t startTime;     // clock reading when the music started
