#pragma once
// The benchmark groups of the tessel-bench program, registered by main.

void RegisterSceneBenchmarks();
// Both register nothing when their subject cannot run here (no EGL display,
// no music layer), and say so on stderr.
void RegisterDrawBenchmarks();
void RegisterMusicBenchmarks();
