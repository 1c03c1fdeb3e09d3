#pragma once
// What the browser's audio output tells beside its contract (audio_output.h):
// the gaps in the sound so far, which the show's clock (clock_web.cpp) takes
// off its time to stay with the music.

// The sum of every gap the listener met since the program started, in
// milliseconds, up to now: each underrun (the page held longer than the
// sound queued ahead), the one going on among them, and each stretch over
// which the AudioContext's clock stood still while the page's clock ran (a
// frozen page, a suspended context: silence too). 0 with none, or with no
// output ever opened.
double TotalSoundGapMilliseconds();
