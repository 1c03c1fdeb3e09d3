// The program in the browser: the native entry's steps in the same order
// (the start-up question, the window and its context, the check of the
// context, the show prepared behind the loading screen, the frame loop until
// Esc or the end), plus what the page needs: a start time handed in as
// --t=SECONDS, reached once start-up is done, and the show's state and
// frames reported to the page as they happen. Each showing is a fresh
// instance of the program, so nothing here is ever reset.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/app_window.h"
#include "app/loading_screen.h"
#include "app/memory.h"
#include "app/start_up_step.h"
#include "app/system_init.h"
#include "app/web/seek.h"
#include "demo/demo_init.h"
#include "demo/show_state.h"
#include "demo/timeline.h"
#include "platform/window/page_web.h"
#include "platform/window/window_system.h"

namespace {

constexpr const char* SeekPrefix = "--t=";

// The show time to start from: the last --t= argument that reads as a whole
// positive number of seconds or more; 0 (the start) otherwise.
float SeekFromArguments(int argc, char** argv) {
    float seconds = 0.0f;
    const std::size_t prefixLength = std::strlen(SeekPrefix);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], SeekPrefix, prefixLength) != 0) continue;
        const char* text = argv[i] + prefixLength;
        char* end = nullptr;
        const float value = std::strtof(text, &end);
        if (end != text && *end == '\0' && std::isfinite(value) && value > 0.0f) {
            seconds = value;
        }
    }
    return seconds;
}

int FailureExit(AppWindow& app, const char* caption) {
    DestroyAppWindow(app);
    ReportShowState("failed");
    ShowMessage(caption, FailureText);
    return 0;
}

float ShowSeconds() {
    return static_cast<float>(frameStart - startTime) / 1000.0f;
}

void RunFrameLoop(AppWindow& app) {
    for (;;) {
        const bool quit = PumpWindowEvents();
        if (DemoFrame() != 0) return;
        // Before the present: the page may read this frame's pixels back.
        ReportShowFrame(ShowSeconds());
        PresentAppWindow(app);
        if (quit) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const float seekSeconds = SeekFromArguments(argc, argv);

    AppWindow app{};
    app.fullscreen = AskYesNo(ShowTitle, "Run Fullscreen ?") ? 1 : 0;
    ReportShowState("loading");

    if (!Attempt([&] { return CreateAppWindow(app); })) return FailureExit(app, "Window init fail");
    if (!Attempt(SystemInit)) return FailureExit(app, "System init fail");

    ProgressCallback progress{&app, DrawLoadingScreen};
    if (!Attempt([&] { return DemoInit(&progress); })) return FailureExit(app, "Loadbar init fail");

    try {
        if (seekSeconds > 0.0f) SeekShow(seekSeconds);
        ReportShowState("playing");
        RunFrameLoop(app);
    } catch (const std::bad_alloc&) {
        std::fputs("tessel: out of memory, the show stops here\n", stderr);
    }

    MusicShutdown();
    DestroyAppWindow(app);
    ReportShowState("ended");
    return 0;
}
