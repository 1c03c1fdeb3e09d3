// The program: asks whether to run full screen, brings up the window, checks
// the OpenGL context, prepares the show behind the loading screen, then runs
// the frame loop until Esc, the close box or the end of the show. Every path
// ends with exit code 0; a failed start-up says so in one message box, shown
// after the window is gone.

#include <cstdio>
#include <new>

#include "app/app_window.h"
#include "app/loading_screen.h"
#include "app/memory.h"
#include "app/start_up_step.h"
#include "app/system_init.h"
#include "demo/demo_init.h"
#include "demo/timeline.h"
#include "platform/window/window_system.h"

namespace {

int FailureExit(AppWindow& app, const char* caption) {
    // Torn down first, so that the box shows on the desktop in its own mode.
    DestroyAppWindow(app);
    ShowMessage(caption, FailureText);
    return 0;
}

// One pass per frame and no waiting of its own: every pending event, one
// step of the show, one buffer swap. The pass that takes the quit is still
// stepped and shown.
void RunFrameLoop(AppWindow& app) {
    for (;;) {
        const bool quit = PumpWindowEvents();
        // At the end of the show nothing was drawn: leave without showing it.
        if (DemoFrame() != 0) return;
        PresentAppWindow(app);
        if (quit) return;
    }
}

}  // namespace

int main() {
    AppWindow app{};
    app.fullscreen = AskYesNo(ShowTitle, "Run Fullscreen ?") ? 1 : 0;

    if (!Attempt([&] { return CreateAppWindow(app); })) return FailureExit(app, "Window init fail");
    if (!Attempt(SystemInit)) return FailureExit(app, "System init fail");

    ProgressCallback progress{&app, DrawLoadingScreen};
    if (!Attempt([&] { return DemoInit(&progress); })) return FailureExit(app, "Loadbar init fail");

    try {
        RunFrameLoop(app);
    } catch (const std::bad_alloc&) {
        std::fputs("tessel: out of memory, the show stops here\n", stderr);
    }

    MusicShutdown();
    DestroyAppWindow(app);
    return 0;
}
