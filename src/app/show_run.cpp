#include "app/show_run.h"

#include <cstdio>
#include <new>
#include <string>

#include "app/app_window.h"
#include "app/loading_screen.h"
#include "app/screen_size.h"
#include "app/seek.h"
#include "app/show_arguments.h"
#include "app/start_up_step.h"
#include "app/state_channel.h"
#include "app/system_init.h"
#include "demo/demo_init.h"
#include "demo/show_state.h"
#include "demo/timeline.h"
#include "platform/window/window_system.h"

namespace {

void Announce(const ShowWatcher& watcher, const char* state) {
    if (watcher.stateChanged) watcher.stateChanged(state);
}

int Exit(int code) {
    ReportState("exit %d", code);
    CloseStateChannel();
    return code;
}

int FailureExit(AppWindow& app, const ShowWatcher& watcher, const char* caption, int code) {
    // Torn down first, so that the box shows on the desktop in its own mode.
    DestroyAppWindow(app);
    ReportState("failed %s", caption);
    Announce(watcher, "failed");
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
void RunFrameLoop(AppWindow& app, const ShowWatcher& watcher, bool loop) {
    int loopsBegun = 1;
    for (;;) {
        const bool quit = PumpWindowEvents();
        // At the end of the show nothing was drawn: leave without showing it,
        // or on a loop step the show's first frame in the next pass.
        if (DemoFrame() != 0) {
            ReportStateAtShowTime("end");
            if (!loop || quit) return;
            DemoRestart();
            ReportLoop(++loopsBegun);
            continue;
        }
        ReportFrameState();
        if (watcher.framePresenting) {
            watcher.framePresenting(static_cast<float>(frameStart - startTime) / 1000.0f);
        }
        PresentAppWindow(app);
        if (quit) {
            ReportStateAtShowTime("quit");
            return;
        }
    }
}

}  // namespace

int RunShow(int argc, char** argv, const ShowWatcher& watcher) {
    OpenStateChannel();
    const float seekSeconds = SeekFromArguments(argc, argv);
    const bool loop = LoopFromArguments(argc, argv);

    // A size the show cannot draw is said before anything is shown: no
    // question, no window, no mode switch.
    AppWindow app{};
    std::string sizeError;
    if (!SizeFromArguments(argc, argv, &app.size, &sizeError)) {
        ReportState("rejected %s", sizeError.c_str());
        SayArgumentError(sizeError.c_str());
        return Exit(SizeRejected);
    }
    app.fullscreen = AskYesNo(ShowTitle, StartQuestion) ? 1 : 0;
    ReportState("question %s", app.fullscreen ? "yes" : "no");
    Announce(watcher, "loading");

    if (!Attempt([&] { return CreateAppWindow(app); })) {
        // Only a context can say which sizes it draws: the one size check
        // that comes after a window.
        if (app.screenRefused) {
            const std::string refused = "--size: this OpenGL cannot draw " +
                                        std::to_string(ScreenWidth()) + "x" +
                                        std::to_string(ScreenHeight());
            DestroyAppWindow(app);
            ReportState("rejected %s", refused.c_str());
            SayArgumentError(refused.c_str());
            return Exit(SizeRejected);
        }
        return FailureExit(app, watcher, "Window init fail", WindowInitFailed);
    }
    if (app.desktopWidth > 0) {
        ReportState("resized %dx%d is larger than the desktop's %dx%d", app.size.width,
                    app.size.height, app.desktopWidth, app.desktopHeight);
    }
    ReportState("window %dx%d %s", ScreenWidth(), ScreenHeight(), WindowModeName(app));
    if (!Attempt(SystemInit))
        return FailureExit(app, watcher, "System init fail", SystemInitFailed);

    ProgressCallback progress{&app, DrawLoadingScreen};
    if (!Attempt([&] { return DemoInit(&progress); })) {
        return FailureExit(app, watcher, "Loadbar init fail", LoadbarInitFailed);
    }
    ReportState("loaded");

    try {
        if (seekSeconds > 0.0f) {
            SeekShow(seekSeconds);
            ReportState("seek %.3f", static_cast<double>(seekSeconds));
        }
        ReportState("playing");
        Announce(watcher, "playing");
        RunFrameLoop(app, watcher, loop);
    } catch (const std::bad_alloc&) {
        std::fputs("tessel: out of memory, the show stops here\n", stderr);
    }

    MusicShutdown();
    DestroyAppWindow(app);
    Announce(watcher, "ended");
    return Exit(0);
}
