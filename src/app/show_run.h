#pragma once
// The whole life of the show, for every entry point (the native programs and
// the browser's): the start-up question, the window and its context, the
// check of the context, the show prepared behind the loading screen, a start
// part-way if --t= asks for one, then the frame loop until Esc, the close box
// or the end of the show, and the shutdown, each step reported
// (platform/report/show_report.h). The entry points differ only in where
// the report goes, which is the build's choice.

// What the process ends with: 0 once the show has run (to its end, or until
// the user quit), or the failed start-up step's code below, after its box.
constexpr int WindowInitFailed = 2;
constexpr int SystemInitFailed = 3;
constexpr int LoadbarInitFailed = 4;
// A --size= the show cannot draw (app/show_arguments.h), said before anything
// is shown.
constexpr int SizeRejected = 5;

int RunShow(int argc, char** argv);
