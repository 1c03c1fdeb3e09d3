#pragma once
// What the browser's entry point tells the page it runs in, beside the
// window system: the show's state and progress, which the page shows and
// keeps in window.tesselStats for whoever watches it (the tests).

// "loading", "playing", "ended" or "failed"; the page may act on it (it goes
// back to its start once a showing has ended or failed).
void ReportShowState(const char* state);

// One more frame of the show was presented, at this show time in seconds.
void ReportShowFrame(float showSeconds);
