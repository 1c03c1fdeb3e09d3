// ---------------------------------------------------------------------------
// OpenGL context on WGL
// STANDS IN FOR: nothing; this is the pixel format, legacy WGL context,
//   entry-point look-up and buffer swap the show was written for. The window
//   itself is window_win32.cpp.
// LIMITATIONS: one context, current on the main thread only. A plain
//   wglCreateContext context: whatever the driver gives a legacy context
//   (the compatibility profile of its newest version on current drivers).
//   The depth request is a wish: ChoosePixelFormat returns the closest format
//   the driver has, so the fallback depth is never needed here.
// DEPENDENCIES: opengl32, gdi32 (Windows 2000 or later).
// ---------------------------------------------------------------------------
#include <cstdint>

#include "platform/gl/gl_proc.h"
#include "platform/window/window_win32.h"

namespace {

// Windows counts a 32-bit pixel's padding byte in its colour bits.
int WindowsColorBits(int colorBits) {
    return colorBits == 24 ? 32 : colorBits;
}

// wglGetProcAddress answers for extension and post-1.1 entry points only; a
// few drivers return small integers instead of null for a miss. The 1.1 entry
// points are exported by opengl32 itself.
GlProc WglLookup(const char* name) {
    PROC proc = wglGetProcAddress(name);
    const auto value = reinterpret_cast<std::intptr_t>(proc);
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
        static HMODULE openGl = GetModuleHandleA("opengl32.dll");
        proc = openGl ? GetProcAddress(openGl, name) : nullptr;
    }
    return reinterpret_cast<GlProc>(proc);
}

HGLRC Wgl(GlContext* context) {
    return reinterpret_cast<HGLRC>(context);
}

}  // namespace

bool SetWindowPixelFormat(HDC deviceContext, const PixelFormatRequest& format) {
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags =
        PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (format.doubleBuffer ? PFD_DOUBLEBUFFER : 0);
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = static_cast<BYTE>(WindowsColorBits(format.colorBits));
    wanted.cDepthBits = static_cast<BYTE>(format.depthBits);
    wanted.iLayerType = PFD_MAIN_PLANE;
    const int chosen = ChoosePixelFormat(deviceContext, &wanted);
    if (chosen == 0) {
        ReportWin32Error("ChoosePixelFormat");
        return false;
    }
    if (!SetPixelFormat(deviceContext, chosen, &wanted)) {
        ReportWin32Error("SetPixelFormat");
        return false;
    }
    return true;
}

GlContext* CreateGlContext(NativeWindow* window) {
    if (!window) return nullptr;
    HGLRC context = wglCreateContext(window->deviceContext);
    if (!context) ReportWin32Error("wglCreateContext");
    return reinterpret_cast<GlContext*>(context);
}

bool MakeGlContextCurrent(NativeWindow* window, GlContext* context) {
    if (!window || !context) return false;
    if (!wglMakeCurrent(window->deviceContext, Wgl(context))) {
        ReportWin32Error("wglMakeCurrent");
        return false;
    }
    SetGlProcLoader(WglLookup);
    return true;
}

void ReleaseGlContext() {
    SetGlProcLoader(nullptr);
    wglMakeCurrent(nullptr, nullptr);
}

void DeleteGlContext(GlContext* context) {
    if (context) wglDeleteContext(Wgl(context));
}

void SwapWindowBuffers(NativeWindow* window) {
    if (window) SwapBuffers(window->deviceContext);
}
