// ---------------------------------------------------------------------------
// Window system on Win32
// STANDS IN FOR: nothing; these are the message boxes, window class, window,
//   display mode change, cursor, message queue and window procedure the show
//   was written for. The OpenGL half (pixel format, WGL context, buffer swap)
//   is wgl_context_win32.cpp.
// LIMITATIONS: one window class and one window, main thread only. The outer
//   frame is centred on the point the shell centred the client area on, so
//   that the frame, caption included, sits in the middle of the desktop as
//   Windows programs place it. The boxes are the system's own: Y and N answer
//   a question, Return presses the focused button (Yes), Esc does nothing in
//   a box without a Cancel button, and a closed question reads as No.
//   Screen saver and monitor power-down are held off by the window procedure
//   while the window is active, not system-wide.
// CONFIGURATION: a GUI-subsystem program (-mwindows); no console.
// DEPENDENCIES: user32, gdi32 (Windows 2000 or later).
// ---------------------------------------------------------------------------
#include "platform/window/window_win32.h"

#include <cstdio>

struct WindowSystem {
    HINSTANCE instance;
    const char* className;  // the program's name: one string names the class and titles the window
};

namespace {

// ---- State -----------------------------------------------------------------

struct PlatformData {
    WindowSystem system;
    bool classRegistered;
    NativeWindow window;
    bool windowInUse;
};
PlatformData platform;

constexpr DWORD WindowedStyle = WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPSIBLINGS |
                                WS_CLIPCHILDREN;  // fixed size, close box only
constexpr DWORD FullScreenStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// ---- Window procedure ------------------------------------------------------

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            // No screen saver and no monitor power-down while the show has the
            // focus. Compared whole: other commands go on to the system.
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
            break;
        case WM_CLOSE:
            // The close box, Alt+F4 and the system menu end the run; the exit
            // path destroys the window after one more frame.
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
            // Esc ends the run the same way.
            if (wParam == VK_ESCAPE) {
                PostQuitMessage(0);
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// ---- Errors ----------------------------------------------------------------

void ReportWin32Error(const char* call) {
    const DWORD error = GetLastError();
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   text, sizeof text, nullptr);
    std::fprintf(stderr, "tessel: %s failed (%lu): %s\n", call, static_cast<unsigned long>(error),
                 text[0] ? text : "no description\n");
}

// ---- Message boxes ---------------------------------------------------------

bool AskYesNo(const char* caption, const char* text) {
    return MessageBoxA(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowMessage(const char* caption, const char* text) {
    if (MessageBoxA(nullptr, text, caption, MB_ICONEXCLAMATION) == 0) {
        ReportWin32Error("MessageBoxA");
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}

// ---- Window system and display mode ----------------------------------------

WindowSystem* OpenWindowSystem(const char* programName) {
    platform.system.instance = GetModuleHandleA(nullptr);
    platform.system.className = programName;
    // No icon, no cursor (the pointer keeps the shape it had when it entered),
    // no background brush: OpenGL paints every pixel.
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = platform.system.instance;
    windowClass.lpszClassName = programName;
    if (RegisterClassA(&windowClass) == 0) {
        ReportWin32Error("RegisterClassA");
        return nullptr;
    }
    platform.classRegistered = true;
    return &platform.system;
}

void CloseWindowSystem(WindowSystem* system) {
    // Also on a failed start: unregistering what was never registered is harmless.
    if (platform.system.className) {
        UnregisterClassA(platform.system.className, GetModuleHandleA(nullptr));
    }
    platform.classRegistered = false;
}

bool ChangeDisplayMode(int width, int height, int bitsPerPixel) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;  // no refresh rate asked
    mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    const LONG result = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        std::fprintf(stderr, "tessel: ChangeDisplaySettingsA to %dx%dx%d refused (%ld)\n", width,
                     height, bitsPerPixel, static_cast<long>(result));
        return false;
    }
    return true;
}

void RestoreDisplayMode() {
    // Back to the mode kept in the registry, whether or not it was changed.
    ChangeDisplaySettingsA(nullptr, 0);
}

void ShowPointer(bool visible) {
    ShowCursor(visible ? TRUE : FALSE);
}

void GetScreenSize(int* width, int* height) {
    // After a mode change these already answer for the new mode.
    *width = GetSystemMetrics(SM_CXSCREEN);
    *height = GetSystemMetrics(SM_CYSCREEN);
}

// ---- Window ----------------------------------------------------------------

bool WindowScaledToScreen() {
    return false;
}

void SayArgumentError(const char* text) {
    // A GUI program's standard error goes nowhere unless redirected: the
    // box is what the user sees.
    std::fprintf(stderr, "tessel: %s\n", text);
    MessageBoxA(nullptr, text, "bRIGHTMOOR 2011 - Tessel", MB_OK | MB_ICONWARNING);
}

NativeWindow* CreateNativeWindow(const char* title, int x, int y, int width, int height,
                                 WindowPlacement placement, const PixelFormatRequest& format) {
    if (!platform.classRegistered || platform.windowInUse) return nullptr;
    // Over the desktop the window is a borderless one of its size at (0, 0),
    // in the desktop's own mode: nothing is switched.
    const DWORD style = placement == WindowPlacement::Windowed ? WindowedStyle : FullScreenStyle;
    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, style, FALSE);  // full screen: stays width x height
    const int outerWidth = frame.right - frame.left;
    const int outerHeight = frame.bottom - frame.top;
    // The shell centred the client area: centre the frame on the same point.
    const int outerX = (2 * x + width - outerWidth) >> 1;
    const int outerY = (2 * y + height - outerHeight) >> 1;

    NativeWindow& created = platform.window;
    created = NativeWindow{};
    created.window = CreateWindowExA(WS_EX_APPWINDOW, platform.system.className, title, style,
                                     outerX, outerY, outerWidth, outerHeight, nullptr, nullptr,
                                     platform.system.instance, nullptr);
    if (!created.window) {
        ReportWin32Error("CreateWindowExA");
        return nullptr;
    }
    platform.windowInUse = true;
    created.deviceContext = GetDC(created.window);
    if (!created.deviceContext) {
        ReportWin32Error("GetDC");
        DestroyNativeWindow(&created);
        return nullptr;
    }
    if (!SetWindowPixelFormat(created.deviceContext, format)) {
        DestroyNativeWindow(&created);
        return nullptr;
    }
    return &created;
}

void DestroyNativeWindow(NativeWindow* window) {
    if (!window) return;
    if (window->deviceContext) ReleaseDC(window->window, window->deviceContext);
    if (window->window) DestroyWindow(window->window);
    *window = NativeWindow{};
    platform.windowInUse = false;
}

void BringToFront(NativeWindow* window) {
    if (!window) return;
    SetForegroundWindow(window->window);
    SetFocus(window->window);
}

void HoldOffScreenSaver() {
    // Nothing to do here: the window procedure swallows the screen-saver and
    // monitor-power commands while the window is active.
}

// ---- Messages --------------------------------------------------------------

bool PumpWindowEvents() {
    // No TranslateMessage: the show reads key-down messages only.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return true;  // what lies behind stays queued
        DispatchMessageA(&message);
    }
    return false;
}
