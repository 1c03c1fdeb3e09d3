#include "app/show_run.h"

#include <cstdio>
#include <new>
#include <string>

#include "app/app_window.h"
#include "app/frame_report.h"
#include "app/loading_screen.h"
#include "app/screen_size.h"
#include "app/seek.h"
#include "app/show_arguments.h"
#include "app/start_up_step.h"
#include "app/system_init.h"
#include "demo/demo_init.h"
#include "demo/show_state.h"
#include "demo/timeline.h"
#include "platform/report/show_report.h"
#include "platform/window/window_system.h"

namespace {

int Exit(int code) {
    ReportExit(code);
    CloseShowReport();
    return code;
}

int FailureExit(AppWindow& app, const char* caption, int code) {
    // Torn down first, so that the box shows on the desktop in its own mode.
    DestroyAppWindow(app);
    ReportFailed(caption);
    ShowMessage(caption, FailureText);
    return Exit(code);
}

// One pass per frame and no waiting of its own: every pending event, one
// step of the show, one buffer swap. The pass that takes the quit is still
// stepped and shown.
//
// On a loop (--loop) the show's end begins it again where it stands: the
// scenes, the cube arrays, the random sequence, the timeline and the music
// are put back in place (DemoRestart) rather than start-up run again.
// Start-up makes what lives as long as the process (the six scenes, which
// nothing frees and the registry would not take twice, the credits' font and
// its texture, the audio device and its threads) and shows the loading
// screen: run again, it would take more of each every loop or need a
// teardown the show never had, and the screen would flash through the bar.
// Put back in place, each loop is the first one's twin from state that
// start-up left, in the same window and mode, and takes nothing new.
void RunFrameLoop(AppWindow& app, bool loop) {
    int loopsBegun = 1;
    for (;;) {
        const bool quit = PumpWindowEvents();
        // At the end of the show nothing was drawn: leave without showing it,
        // or on a loop step the show's first frame in the next pass.
        if (DemoFrame() != 0) {
            ReportShowEnd();
            if (!loop || quit) return;
            DemoRestart();
            ReportShowLoop(++loopsBegun);
            continue;
        }
        ReportFrameState();
        PresentAppWindow(app);
        if (quit) {
            ReportShowQuit();
            return;
        }
    }
}

}  // namespace

int RunShow(int argc, char** argv) {
    OpenShowReport();
    const float seekSeconds = SeekFromArguments(argc, argv);
    const bool loop = LoopFromArguments(argc, argv);

    // A size the show cannot draw is said before anything is shown: no
    // question, no window, no mode switch.
    AppWindow app{};
    std::string sizeError;
    if (!SizeFromArguments(argc, argv, &app.size, &sizeError)) {
        ReportRejected(sizeError.c_str());
        SayArgumentError(sizeError.c_str());
        return Exit(SizeRejected);
    }
    app.fullscreen = AskYesNo(ShowTitle, StartQuestion) ? 1 : 0;
    ReportQuestion(app.fullscreen != 0);

    if (!Attempt([&] { return CreateAppWindow(app); })) {
        // Only a context can say which sizes it draws: the one size check
        // that comes after a window.
        if (app.screenRefused) {
            const std::string refused = "--size: this OpenGL cannot draw " +
                                        std::to_string(ScreenWidth()) + "x" +
                                        std::to_string(ScreenHeight());
            DestroyAppWindow(app);
            ReportRejected(refused.c_str());
            SayArgumentError(refused.c_str());
            return Exit(SizeRejected);
        }
        return FailureExit(app, "Window init fail", WindowInitFailed);
    }
    if (app.desktopWidth > 0) {
        ReportResized(app.size.width, app.size.height, app.desktopWidth, app.desktopHeight);
    }
    ReportWindow(ScreenWidth(), ScreenHeight(), WindowModeName(app));
    if (!Attempt(SystemInit)) return FailureExit(app, "System init fail", SystemInitFailed);

    ProgressCallback progress{&app, DrawLoadingScreen};
    if (!Attempt([&] { return DemoInit(&progress); })) {
        return FailureExit(app, "Loadbar init fail", LoadbarInitFailed);
    }
    ReportLoaded();

    try {
        if (seekSeconds > 0.0f) {
            SeekShow(seekSeconds);
            ReportSeek(static_cast<double>(seekSeconds));
        }
        ReportPlaying();
        RunFrameLoop(app, loop);
    } catch (const std::bad_alloc&) {
        std::fputs("tessel: out of memory, the show stops here\n", stderr);
    }

    MusicShutdown();
    DestroyAppWindow(app);
    return Exit(0);
}
