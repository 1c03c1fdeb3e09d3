// The window's build-up and teardown against a recording window system: the
// steps in order, the first failing step ends creation, and teardown releases
// exactly what the partly built record holds.

#include "app/app_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_window_system.h"

namespace {

// One run of the parameterised test. failingStep is the recorded call the recording system makes
// fail; creation and teardown are the exact call lists expected from CreateAppWindow and then from
// DestroyAppWindow.
struct Case {
    const char* name;
    int fullscreen;
    const char* failingStep;  // "" for none
    std::vector<std::string> creation;
    std::vector<std::string> teardown;
};

using Calls = std::vector<std::string>;
// The screen size is read after any mode change, so that full screen lands at (0, 0).
const Calls WindowedUp = {"OpenWindowSystem",  "GetScreenSize",        "CreateNativeWindow",
                          "CreateGlContext",   "MakeGlContextCurrent", "BringToFront",
                          "HoldOffScreenSaver"};
// Full screen adds the mode change and hiding the pointer before the screen size is read, so the
// size read is the new mode's.
const Calls FullUp = {"OpenWindowSystem",     "ChangeDisplayMode 1280x720",
                      "HidePointer",          "GetScreenSize",
                      "CreateNativeWindow",   "CreateGlContext",
                      "MakeGlContextCurrent", "BringToFront",
                      "HoldOffScreenSaver"};
// Teardown runs in reverse of creation: the context is released and deleted before the window is
// destroyed, and the window system is closed last.
const Calls AllDown = {"ReleaseGlContext", "DeleteGlContext", "DestroyNativeWindow",
                       "CloseWindowSystem"};
// Appended after the window system is closed whenever the run asked for full screen, even when the
// mode change itself failed, as no_exact_mode expects.
const Calls FullRestore = {"RestoreDisplayMode", "ShowPointer"};

// a is taken by value, so the shared constant lists are copied and never extended in place.
Calls Join(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A failing case records the calls up to and including the failing step, and teardown releases
// only what was built before it. In no_context the window exists but no context does, so teardown
// is DestroyNativeWindow then CloseWindowSystem. In context_not_current the context exists and all
// of AllDown runs. In no_window_system the close is recorded as "CloseWindowSystem(null)".
const Case Cases[] = {
    {"windowed", 0, "", WindowedUp, AllDown},
    {"full_screen", 1, "", FullUp, Join(AllDown, FullRestore)},
    {"no_window_system", 0, "OpenWindowSystem", {"OpenWindowSystem"}, {"CloseWindowSystem(null)"}},
    {"no_exact_mode",
     1,
     "ChangeDisplayMode 1280x720",
     {"OpenWindowSystem", "ChangeDisplayMode 1280x720"},
     Join({"CloseWindowSystem"}, FullRestore)},
    {"no_window_in_full_screen",
     1,
     "CreateNativeWindow",
     {"OpenWindowSystem", "ChangeDisplayMode 1280x720", "HidePointer", "GetScreenSize",
      "CreateNativeWindow"},
     Join({"CloseWindowSystem"}, FullRestore)},
    {"no_context",
     0,
     "CreateGlContext",
     {"OpenWindowSystem", "GetScreenSize", "CreateNativeWindow", "CreateGlContext"},
     {"DestroyNativeWindow", "CloseWindowSystem"}},
    {"context_not_current",
     0,
     "MakeGlContextCurrent",
     {"OpenWindowSystem", "GetScreenSize", "CreateNativeWindow", "CreateGlContext",
      "MakeGlContextCurrent"},
     AllDown},
};

class AppWindowSteps : public ::testing::TestWithParam<Case> {};

TEST_P(AppWindowSteps, CreationStopsAtTheFirstFailureAndTeardownReleasesWhatExists) {
    const Case& c = GetParam();
    // The recording system is one shared record, so it is reset before failingStep is set and
    // before anything is created.
    ResetRecordingWindowSystem();
    WindowSystemRecord& system = RecordingWindowSystem();
    system.failingStep = c.failingStep;
    AppWindow app{};
    app.fullscreen = c.fullscreen;

    // CreateAppWindow returns 1 when every step succeeds and 0 when one fails.
    EXPECT_EQ(CreateAppWindow(app), system.failingStep.empty() ? 1 : 0);
    EXPECT_EQ(system.calls, c.creation);

    // The log is cleared so that only the teardown calls are compared.
    system.calls.clear();
    DestroyAppWindow(app);
    EXPECT_EQ(system.calls, c.teardown);
}

INSTANTIATE_TEST_SUITE_P(Steps, AppWindowSteps, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A windowed window sits at half the spare width and height, rounded down. For example, 1920x1200
// gives (640/2, 480/2) = (320, 240), and 1024x699 gives -256/2 = -128 and -21 halved down to -11,
// where truncating division would give -10. Full screen is placed at the origin.
TEST(AppWindowPlacement, WindowedIsCentredWithAFlooringShiftAndFullScreenSitsAtTheOrigin) {
    struct Placement {
        int screenWidth, screenHeight, fullscreen, x, y;
    };
    // A desktop smaller than the window puts it partly off screen, unclamped.
    const Placement placements[] = {
        {1920, 1200, 0, 320, 240},
        {1024, 699, 0, -128, -11},
        {1280, 720, 1, 0, 0},
    };
    // Each placement starts from a fresh record and destroys its window, so no state carries into
    // the next one.
    for (const Placement& p : placements) {
        ResetRecordingWindowSystem();
        WindowSystemRecord& system = RecordingWindowSystem();
        system.screenWidth = p.screenWidth;
        system.screenHeight = p.screenHeight;
        AppWindow app{};
        app.fullscreen = p.fullscreen;
        ASSERT_EQ(CreateAppWindow(app), 1);
        const WindowSystemRecord::WindowRequest& window = system.window;
        EXPECT_EQ(window.x, p.x) << p.screenWidth;
        EXPECT_EQ(window.y, p.y) << p.screenHeight;
        EXPECT_EQ(window.fullscreen, p.fullscreen == 1);
        DestroyAppWindow(app);
    }
}

// The title is checked both as the program name given to the window system and as the window's
// title. The display asks for 32 bits per pixel, while the window asks for 24-bit colour, a 32-bit
// depth buffer with 24 as the fallback, and double buffering.
TEST(AppWindowRequest, TheShowsTitleSizeAndPixelFormat) {
    ResetRecordingWindowSystem();
    WindowSystemRecord& system = RecordingWindowSystem();
    AppWindow app{};
    app.fullscreen = 1;
    ASSERT_EQ(CreateAppWindow(app), 1);
    EXPECT_EQ(system.programName, "bRIGHTMOOR 2011 - Tessel");
    EXPECT_EQ(system.bitsPerPixel, 32);
    const WindowSystemRecord::WindowRequest& window = system.window;
    EXPECT_EQ(window.title, "bRIGHTMOOR 2011 - Tessel");
    EXPECT_EQ(window.width, 1280);
    EXPECT_EQ(window.height, 720);
    EXPECT_EQ(window.format.colorBits, 24);
    EXPECT_EQ(window.format.depthBits, 32);
    EXPECT_EQ(window.format.fallbackDepthBits, 24);
    EXPECT_TRUE(window.format.doubleBuffer);
    DestroyAppWindow(app);
}

}  // namespace
