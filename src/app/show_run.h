#pragma once
// The whole life of the show, for every entry point (the native programs and
// the browser's): the start-up question, the window and its context, the
// check of the context, the show prepared behind the loading screen, a start
// part-way if --t= asks for one, then the frame loop until Esc, the close box
// or the end of the show, and the shutdown. The entry points differ only in
// who watches.

// Told of the show's progress, beside the state channel (app/state_channel.h):
// the browser's page. Either may be null.
struct ShowWatcher {
    // "loading" (the question is answered), "playing" (the frame loop
    // begins), "ended" (after the shutdown) or "failed" (a start-up step failed,
    // before its box is shown).
    void (*stateChanged)(const char* state) = nullptr;
    // A frame was stepped and drawn at this show time and is about to be
    // presented (its pixels can still be read back).
    void (*framePresenting)(float showSeconds) = nullptr;
};

// What the process ends with: 0 once the show has run (to its end, or until
// the user quit), or the failed start-up step's code below, after its box.
constexpr int WindowInitFailed = 2;
constexpr int SystemInitFailed = 3;
constexpr int LoadbarInitFailed = 4;
// A --size= the show cannot draw (app/show_arguments.h), said before anything
// is shown.
constexpr int SizeRejected = 5;

int RunShow(int argc, char** argv, const ShowWatcher& watcher);
