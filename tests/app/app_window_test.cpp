// The window's build-up and teardown against a recording window system: the
// steps in order, the first failing step ends creation, and teardown releases
// exactly what the partly built record holds.

#include "app/app_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/window_system.h"

namespace {

std::vector<std::string> calls;
std::string failingStep;
int screenWidth = 1920;
int screenHeight = 1200;
int windowX = 0;
int windowY = 0;
bool windowFullscreen = false;

WindowSystem* const FakeSystem = reinterpret_cast<WindowSystem*>(0x10);
NativeWindow* const FakeWindow = reinterpret_cast<NativeWindow*>(0x20);
GlContext* const FakeContext = reinterpret_cast<GlContext*>(0x30);

bool Step(const std::string& name) {
    calls.push_back(name);
    return name != failingStep;
}

}  // namespace

bool AskYesNo(const char*, const char*) {
    return false;
}
void ShowMessage(const char*, const char*) {}
WindowSystem* OpenWindowSystem(const char*) {
    return Step("OpenWindowSystem") ? FakeSystem : nullptr;
}
void CloseWindowSystem(WindowSystem* system) {
    calls.push_back(system ? "CloseWindowSystem" : "CloseWindowSystem(null)");
}
bool ChangeDisplayMode(int width, int height, int bits) {
    EXPECT_EQ(bits, 32);
    return Step("ChangeDisplayMode " + std::to_string(width) + "x" + std::to_string(height));
}
void RestoreDisplayMode() {
    calls.push_back("RestoreDisplayMode");
}
void ShowPointer(bool visible) {
    calls.push_back(visible ? "ShowPointer" : "HidePointer");
}
void GetScreenSize(int* width, int* height) {
    *width = screenWidth;
    *height = screenHeight;
}
NativeWindow* CreateNativeWindow(const char* title, int x, int y, int width, int height,
                                 bool fullscreen, const PixelFormatRequest& format) {
    EXPECT_STREQ(title, "bRIGHTMOOR 2011 - Tessel");
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(format.depthBits, 32);
    EXPECT_EQ(format.fallbackDepthBits, 24);
    EXPECT_TRUE(format.doubleBuffer);
    windowX = x;
    windowY = y;
    windowFullscreen = fullscreen;
    return Step("CreateNativeWindow") ? FakeWindow : nullptr;
}
void DestroyNativeWindow(NativeWindow*) {
    calls.push_back("DestroyNativeWindow");
}
void BringToFront(NativeWindow*) {
    calls.push_back("BringToFront");
}
GlContext* CreateGlContext(NativeWindow*) {
    return Step("CreateGlContext") ? FakeContext : nullptr;
}
bool MakeGlContextCurrent(NativeWindow*, GlContext*) {
    return Step("MakeGlContextCurrent");
}
void ReleaseGlContext() {
    calls.push_back("ReleaseGlContext");
}
void DeleteGlContext(GlContext*) {
    calls.push_back("DeleteGlContext");
}
void HoldOffScreenSaver() {
    calls.push_back("HoldOffScreenSaver");
}
bool PumpWindowEvents() {
    return false;
}
void SwapWindowBuffers(NativeWindow*) {
    calls.push_back("SwapWindowBuffers");
}

namespace {

struct Case {
    const char* name;
    int fullscreen;
    const char* failingStep;  // "" for none
    std::vector<std::string> creation;
    std::vector<std::string> teardown;
};

using Calls = std::vector<std::string>;
const Calls WindowedUp = {"OpenWindowSystem",     "CreateNativeWindow", "CreateGlContext",
                          "MakeGlContextCurrent", "BringToFront",       "HoldOffScreenSaver"};
const Calls FullUp = {
    "OpenWindowSystem", "ChangeDisplayMode 1280x720", "HidePointer",  "CreateNativeWindow",
    "CreateGlContext",  "MakeGlContextCurrent",       "BringToFront", "HoldOffScreenSaver"};
const Calls AllDown = {"ReleaseGlContext", "DeleteGlContext", "DestroyNativeWindow",
                       "CloseWindowSystem"};
const Calls FullRestore = {"RestoreDisplayMode", "ShowPointer"};

Calls Join(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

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
     {"OpenWindowSystem", "ChangeDisplayMode 1280x720", "HidePointer", "CreateNativeWindow"},
     Join({"CloseWindowSystem"}, FullRestore)},
    {"no_context",
     0,
     "CreateGlContext",
     {"OpenWindowSystem", "CreateNativeWindow", "CreateGlContext"},
     {"DestroyNativeWindow", "CloseWindowSystem"}},
    {"context_not_current",
     0,
     "MakeGlContextCurrent",
     {"OpenWindowSystem", "CreateNativeWindow", "CreateGlContext", "MakeGlContextCurrent"},
     AllDown},
};

class AppWindowSteps : public ::testing::TestWithParam<Case> {};

TEST_P(AppWindowSteps, CreationStopsAtTheFirstFailureAndTeardownReleasesWhatExists) {
    const Case& c = GetParam();
    calls.clear();
    failingStep = c.failingStep;
    AppWindow app{};
    app.fullscreen = c.fullscreen;

    EXPECT_EQ(CreateAppWindow(app), failingStep.empty() ? 1 : 0);
    EXPECT_EQ(calls, c.creation);

    calls.clear();
    DestroyAppWindow(app);
    EXPECT_EQ(calls, c.teardown);
}

INSTANTIATE_TEST_SUITE_P(Steps, AppWindowSteps, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    failingStep.clear();
    for (const Placement& p : placements) {
        screenWidth = p.screenWidth;
        screenHeight = p.screenHeight;
        AppWindow app{};
        app.fullscreen = p.fullscreen;
        ASSERT_EQ(CreateAppWindow(app), 1);
        EXPECT_EQ(windowX, p.x) << p.screenWidth;
        EXPECT_EQ(windowY, p.y) << p.screenHeight;
        EXPECT_EQ(windowFullscreen, p.fullscreen == 1);
        DestroyAppWindow(app);
    }
}

}  // namespace
