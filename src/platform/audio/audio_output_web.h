#pragma once
// What the browser's audio output tells beside its contract (audio_output.h):
// the gaps in the sound so far, which the show's clock (clock_web.cpp) takes
// off its time to stay with the music.

// The sum of every gap in the sound since the program started (each an
// underrun: the page held longer than the sound queued ahead), in
// milliseconds; 0 with none, or with no output ever opened.
double TotalSoundGapMilliseconds();
