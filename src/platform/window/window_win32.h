#pragma once
// What the two halves of the Win32 window system share: the window record,
// the pixel-format request the window asks of the context file, and the error
// report. Private to src/platform.

#include <windows.h>

#include "platform/window/window_system.h"

struct NativeWindow {
    HWND window;
    HDC deviceContext;  // the window's own (CS_OWNDC), kept until it is destroyed
};

// Chooses and sets the pixel format closest to the request on the device
// context; false (reported) when either call fails.
bool SetWindowPixelFormat(HDC deviceContext, const PixelFormatRequest& format);

// Writes "tessel: <call> failed: <GetLastError's text>" to the standard error,
// which a GUI program only shows when it is redirected (or under Wine).
void ReportWin32Error(const char* call);
