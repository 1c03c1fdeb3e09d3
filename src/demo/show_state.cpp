/*
 * Defines the globals that start-up fills and the frame step and sync callback read.
 */
#include "demo/show_state.h"

SceneManager* sceneManager = nullptr;
HMUSIC music = 0;
std::uint32_t startTime = 0;
