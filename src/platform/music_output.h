#pragma once
// The one call of the music layer beyond the show's eight (platform/music.h):
// closing the output again, as the original library's BASS_Free does. The
// layer calls it itself when the process exits, so that the audio thread has
// stopped before anything it reads is torn down; tests call it to start over.

#include "platform/audio_output.h"
#include "platform/music.h"

// Stops and closes the audio device and frees every loaded module. Returns
// 0 when the output was not open. Afterwards BASS_Init may open it again.
BOOL BASS_Free();
