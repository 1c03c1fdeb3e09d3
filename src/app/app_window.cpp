#include "app/app_window.h"

#include <cstdio>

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

namespace {

// The screen --size= asks for, now that the desktop can be asked its size:
// false when the desktop is too small for the smallest screen. A window
// larger than the desktop is said, and the largest that fits opens instead;
// in full screen the display is switched to the size asked, as the build's
// own size is, or the desktop's own mode is kept with --size=desktop.
bool ChooseScreen(AppWindow& app, int* windowWidth, int* windowHeight) {
    *windowWidth = ScreenWidth();
    *windowHeight = ScreenHeight();
    if (app.size.kind == SizeRequest::BuildSize) return true;
    if (app.size.kind == SizeRequest::Fixed && (app.fullscreen || WindowScaledToScreen())) {
        return true;
    }
    int desktopWidth = 0;
    int desktopHeight = 0;
    GetScreenSize(&desktopWidth, &desktopHeight);
    if (app.size.kind == SizeRequest::Fixed && ScreenWidth() <= desktopWidth &&
        ScreenHeight() <= desktopHeight) {
        return true;
    }
    int width = 0;
    int height = 0;
    if (!LargestScreenInside(desktopWidth, desktopHeight, &width, &height)) return false;
    if (app.size.kind == SizeRequest::Fixed) {
        app.desktopWidth = desktopWidth;
        app.desktopHeight = desktopHeight;
        std::fprintf(stderr,
                     "tessel: a %dx%d window is larger than the desktop's %dx%d: the largest "
                     "that fits, %dx%d, opens instead\n",
                     ScreenWidth(), ScreenHeight(), desktopWidth, desktopHeight, width, height);
    }
    SetScreenSize(width, height);
    *windowWidth = width;
    *windowHeight = height;
    if (app.size.kind == SizeRequest::Desktop && app.fullscreen) {
        // The picture in the middle, black bars around it; the origin counts
        // from the bottom, as OpenGL's viewport does.
        app.overDesktop = 1;
        *windowWidth = desktopWidth;
        *windowHeight = desktopHeight;
        SetScreenOrigin((desktopWidth - width) / 2, (desktopHeight - height) / 2);
    }
    return true;
}

}  // namespace

const char* WindowModeName(const AppWindow& app) {
    if (!app.fullscreen) return "windowed";
    return app.overDesktop ? "desktop" : "fullscreen";
}

int CreateAppWindow(AppWindow& app) {
    app.overDesktop = 0;
    app.desktopWidth = 0;
    app.desktopHeight = 0;
    app.screenRefused = 0;
    SetScreenOrigin(0, 0);
    if (app.size.kind == SizeRequest::Fixed) SetScreenSize(app.size.width, app.size.height);
    // Before anything that can fail, so that they exist on every path.
    CreateLoadingScreenBrushesAndFonts();

    app.instance = OpenWindowSystem(ShowTitle);
    if (!app.instance) return 0;

    int windowWidth = 0;
    int windowHeight = 0;
    if (!ChooseScreen(app, &windowWidth, &windowHeight)) return 0;
    // Again at the size chosen: the fonts are rasterised at the screen's scale.
    CreateLoadingScreenBrushesAndFonts();

    WindowPlacement placement = WindowPlacement::Windowed;
    if (app.fullscreen) {
        if (app.overDesktop) {
            placement = WindowPlacement::FullScreenDesktop;
        } else {
            if (!ChangeDisplayMode(windowWidth, windowHeight, ShowBitsPerPixel)) return 0;
            placement = WindowPlacement::FullScreenMode;
        }
        ShowPointer(false);
    }

    // Read after the mode change, so that full screen lands at (0, 0). The
    // shift floors: on a desktop smaller than the window it goes negative.
    int screenWidth = 0;
    int screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    const int x = (screenWidth - windowWidth) >> 1;
    const int y = (screenHeight - windowHeight) >> 1;

    app.window =
        CreateNativeWindow(ShowTitle, x, y, windowWidth, windowHeight, placement, ShowPixelFormat);
    if (!app.window) return 0;

    app.renderContext = CreateGlContext(app.window);
    if (!app.renderContext) return 0;
    if (!MakeGlContextCurrent(app.window, app.renderContext)) return 0;

    if (!ContextTakesScreen(ScreenWidth(), ScreenHeight())) {
        app.screenRefused = 1;
        return 0;
    }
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
