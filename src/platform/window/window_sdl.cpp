// ---------------------------------------------------------------------------
// Window system on SDL2
// STANDS IN FOR: the Win32 message boxes, window class and window, display
//   mode change, cursor, message queue and window procedure, and the WGL
//   pixel format, context and buffer swap of the original platform.
// LIMITATIONS: one window and one context at a time, main thread only. SDL
//   changes the display mode only for a full-screen window, so the mode picked
//   by ChangeDisplayMode takes effect when that window appears and ends when
//   it goes. X11 picks the window's visual when the window is made, so the
//   pixel format is part of window creation here. Under X11 the window
//   manager decides which title-bar buttons a fixed-size window gets. SDL's
//   drivers that draw nowhere (offscreen, dummy) count as no display.
//   Where SDL cannot show a message box (no X core fonts, no zenity), the
//   boxes are our own (message_box_sdl.cpp).
// DEPENDENCIES: SDL2 (video subsystem; its X11 message box works with no
//   video subsystem running), the system's OpenGL through SDL's GLX or EGL,
//   the glyph layer for the boxes of our own.
// ---------------------------------------------------------------------------
#include "platform/window/window_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/gl/gl_proc.h"
#include "platform/window/message_box_sdl.h"
#include "platform/window/window_system.h"

struct WindowSystem {};

namespace {

WindowSystem connection;

struct SelectedMode {
    bool chosen = false;
    SDL_DisplayMode mode{};
} selectedMode;

constexpr int DisplayIndex = 0;

SDL_Window* Sdl(NativeWindow* window) {
    return reinterpret_cast<SDL_Window*>(window);
}
NativeWindow* Native(SDL_Window* window) {
    return reinterpret_cast<NativeWindow*>(window);
}

GlProc SdlLookup(const char* name) {
    return reinterpret_cast<GlProc>(SDL_GL_GetProcAddress(name));
}

bool VideoRunning() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

int ShowBox(Uint32 flags, const char* caption, const char* text,
            const SDL_MessageBoxButtonData* buttons, int buttonCount) {
    const SDL_MessageBoxData box{flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 nullptr,
                                 caption,
                                 text,
                                 buttonCount,
                                 buttons,
                                 nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) == 0) return pressed;
    // No box of the system's here: one of our own rather than no answer.
    const std::string systemError = SDL_GetError();
    if (ShowFallbackMessageBox(&box, &pressed) == 0) return pressed;
    SDL_SetError("%s; no window for a box of our own either", systemError.c_str());
    return -2;
}

void SetPixelFormat(const PixelFormatRequest& format, int depthBits) {
    SDL_GL_ResetAttributes();
    const int channelBits = format.colorBits / 3;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
    // The show draws with the fixed-function matrix stack and client arrays.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

bool DisplayShowsSelectedMode(SDL_Window* window) {
    SDL_DisplayMode current{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &current) != 0) return false;
    return current.w == selectedMode.mode.w && current.h == selectedMode.mode.h;
}

}  // namespace

bool AskYesNo(const char* caption, const char* text) {
    enum { No, Yes };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, Yes, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, No, "No"},
    };
    return ShowBox(SDL_MESSAGEBOX_INFORMATION, caption, text, buttons, 2) == Yes;
}

void ShowMessage(const char* caption, const char* text) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
         "OK"},
    };
    if (ShowBox(SDL_MESSAGEBOX_WARNING, caption, text, buttons, 1) == -2) {
        std::fprintf(stderr, "%s: %s\n(no message box: %s)\n", caption, text, SDL_GetError());
    }
}

bool SdlVideoIsVisible() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible =
        driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    return driver && !(invisible && !(requested && SDL_strcasecmp(requested, driver) == 0));
}

WindowSystem* OpenWindowSystem(const char*) {
    // A full-screen show that loses the focus (Alt+Tab, a notification) stays
    // in its mode and keeps playing, as it does on the platform it was made
    // for, rather than being minimised; leaving the show puts the desktop's
    // mode back.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // Where only a driver that shows nothing is left, the show would run unseen.
    if (!SdlVideoIsVisible()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return &connection;
}

void CloseWindowSystem(WindowSystem* system) {
    // Closing the video subsystem also puts every display back in its own mode.
    if (system && VideoRunning()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    selectedMode = SelectedMode{};
}

bool ChangeDisplayMode(int width, int height, int bitsPerPixel) {
    if (!VideoRunning()) return false;
    const int count = SDL_GetNumDisplayModes(DisplayIndex);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(DisplayIndex, i, &mode) != 0) continue;
        // A 32-bit pixel may hold 24 bits of colour and 8 of padding (RGB888).
        const bool depthMatches =
            static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8 == bitsPerPixel;
        if (mode.w == width && mode.h == height && depthMatches) {
            selectedMode.chosen = true;
            selectedMode.mode = mode;
            return true;
        }
    }
    return false;
}

void RestoreDisplayMode() {
    // SDL leaves the selected mode when the full-screen window goes; nothing
    // is left to undo but the selection.
    selectedMode = SelectedMode{};
}

void ShowPointer(bool visible) {
    if (VideoRunning()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void GetScreenSize(int* width, int* height) {
    *width = 0;
    *height = 0;
    if (selectedMode.chosen) {
        *width = selectedMode.mode.w;
        *height = selectedMode.mode.h;
        return;
    }
    SDL_DisplayMode desktop{};
    if (VideoRunning() && SDL_GetDesktopDisplayMode(DisplayIndex, &desktop) == 0) {
        *width = desktop.w;
        *height = desktop.h;
    }
}

bool WindowScaledToScreen() {
    return false;
}

void SayArgumentError(const char* text) {
    std::fprintf(stderr, "tessel: %s\n", text);
}

NativeWindow* CreateNativeWindow(const char* title, int x, int y, int width, int height,
                                 WindowPlacement placement, const PixelFormatRequest& format) {
    const bool fullscreen = placement == WindowPlacement::FullScreenMode;
    if (!VideoRunning() || (fullscreen && !selectedMode.chosen)) return nullptr;
    // Full screen starts hidden, so that it appears in the selected mode and
    // not in the one SDL would pick as the closest. Over the desktop SDL
    // keeps the desktop's mode and sizes the window to it.
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN;
    if (placement == WindowPlacement::FullScreenDesktop) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        x = 0;
        y = 0;
    }
    SetPixelFormat(format, format.depthBits);
    SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (!window && format.fallbackDepthBits != format.depthBits) {
        SetPixelFormat(format, format.fallbackDepthBits);
        window = SDL_CreateWindow(title, x, y, width, height, flags);
    }
    if (!window) return nullptr;
    if (fullscreen) {
        bool shown = SDL_SetWindowDisplayMode(window, &selectedMode.mode) == 0;
        if (shown) {
            SDL_ShowWindow(window);
            shown = DisplayShowsSelectedMode(window);
        }
        if (!shown) {
            SDL_DestroyWindow(window);
            return nullptr;
        }
    }
    return Native(window);
}

void DestroyNativeWindow(NativeWindow* window) {
    if (window) SDL_DestroyWindow(Sdl(window));
}

void BringToFront(NativeWindow* window) {
    if (window) SDL_RaiseWindow(Sdl(window));
}

GlContext* CreateGlContext(NativeWindow* window) {
    if (!window) return nullptr;
    return reinterpret_cast<GlContext*>(SDL_GL_CreateContext(Sdl(window)));
}

bool MakeGlContextCurrent(NativeWindow* window, GlContext* context) {
    if (!window || !context) return false;
    if (SDL_GL_MakeCurrent(Sdl(window), reinterpret_cast<SDL_GLContext>(context)) != 0)
        return false;
    SetGlProcLoader(SdlLookup);
    return true;
}

void ReleaseGlContext() {
    SetGlProcLoader(nullptr);
    if (VideoRunning()) SDL_GL_MakeCurrent(nullptr, nullptr);
}

void DeleteGlContext(GlContext* context) {
    if (context) SDL_GL_DeleteContext(reinterpret_cast<SDL_GLContext>(context));
}

void HoldOffScreenSaver() {
    if (VideoRunning()) SDL_DisableScreenSaver();
}

bool PumpWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        bool askToQuit = false;
        switch (event.type) {
            case SDL_QUIT:
                return true;
            case SDL_KEYDOWN:
                askToQuit = event.key.keysym.sym == SDLK_ESCAPE;
                break;
            case SDL_WINDOWEVENT:
                askToQuit = event.window.event == SDL_WINDOWEVENT_CLOSE;
                break;
            default:
                break;
        }
        if (askToQuit) {
            // Queued behind what is already pending, like a posted quit message.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
    return false;
}

void SwapWindowBuffers(NativeWindow* window) {
    if (window) SDL_GL_SwapWindow(Sdl(window));
}
