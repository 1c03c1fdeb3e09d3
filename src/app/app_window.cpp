#include "app/app_window.h"

#include "app/gl_state.h"
#include "app/loading_screen.h"
#include "app/screen_size.h"
#include "platform/window/window_system.h"

namespace {
// 32-bit pixels (8 bits each of red, green and blue, no alpha), a 32-bit
// depth buffer where the driver has one (24 is plenty for the show's 1..1000
// depth range), double-buffered.
constexpr PixelFormatRequest ShowPixelFormat{24, 32, 24, true};
constexpr int ShowBitsPerPixel = 32;
}  // namespace

int CreateAppWindow(AppWindow& app) {
    // Before anything that can fail, so that they exist on every path.
    CreateLoadingScreenBrushesAndFonts();

    app.instance = OpenWindowSystem(ShowTitle);
    if (!app.instance) return 0;

    const int width = ScreenWidth();
    const int height = ScreenHeight();
    if (app.fullscreen) {
        if (!ChangeDisplayMode(width, height, ShowBitsPerPixel)) return 0;
        ShowPointer(false);
    }

    // Read after the mode change, so that full screen lands at (0, 0). The
    // shift floors: on a desktop smaller than the window it goes negative.
    int screenWidth = 0;
    int screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    const int x = (screenWidth - width) >> 1;
    const int y = (screenHeight - height) >> 1;

    app.window =
        CreateNativeWindow(ShowTitle, x, y, width, height, app.fullscreen != 0, ShowPixelFormat);
    if (!app.window) return 0;

    app.renderContext = CreateGlContext(app.window);
    if (!app.renderContext) return 0;
    if (!MakeGlContextCurrent(app.window, app.renderContext)) return 0;

    SetUpShowProjection();

    BringToFront(app.window);
    HoldOffScreenSaver();
    return 1;
}

void DestroyAppWindow(AppWindow& app) {
    if (app.renderContext) {
        ReleaseGlContext();
        DeleteGlContext(app.renderContext);
    }
    if (app.window) DestroyNativeWindow(app.window);
    CloseWindowSystem(app.instance);
    if (app.fullscreen) {
        RestoreDisplayMode();
        ShowPointer(true);
    }
}

void PresentAppWindow(AppWindow& app) {
    SwapWindowBuffers(app.window);
}
