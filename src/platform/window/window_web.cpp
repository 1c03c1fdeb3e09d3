// ---------------------------------------------------------------------------
// Window system in the browser
// STANDS IN FOR: the Win32 message boxes, window, display mode change,
//   cursor, message queue and WGL context and buffer swap of the original
//   platform.
// LIMITATIONS: the window is the page's one <canvas id="canvas">, sized to
//   the show's screen; the page scales it to the browser window. A browser
//   cannot change the display mode: the page asks for full screen in the
//   click that answers the start-up question (browsers allow it only there),
//   so ChangeDisplayMode only records the size, and leaving full screen while
//   the show runs in it (Esc, which the browser keeps for itself there) asks
//   to quit, like Esc in a window; but not when the page was in the
//   background meanwhile (hidden, or another window in front): the browser
//   leaves full screen by itself then, and tells the page only once it is
//   back in front, so the show goes on in the window, and Esc there quits.
//   The message boxes are dialogs the page draws (Module.askYesNo,
//   Module.showMessage, both returning promises), and full screen is left by
//   the page's own Module.leaveFullScreen; the program waits for the
//   dialogs, and for the next animation frame at each buffer swap, by
//   yielding to the browser under Asyncify. A hidden page gets no animation
//   frames: the swap then also returns after a quarter second, so the show
//   keeps its place in time. The screen saver is held off with the Screen
//   Wake Lock API where the browser offers it.
// DEPENDENCIES: Emscripten's html5.h (WebGL2 context, key and full-screen
//   events), --js-library window_web.js under -sASYNCIFY (its waits in the
//   programs' ASYNCIFY_IMPORTS), the fixed-function
//   stand-in (platform/gl/fixed_function_web.h), the full-screen show's
//   rules: which way out of full screen ends it, which keys are kept from
//   the browser (web_full_screen_show.cpp).
// ---------------------------------------------------------------------------
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cstdint>
#include <cstdio>

#include "platform/gl/fixed_function_web.h"
#include "platform/gl/gl_proc.h"
#include "platform/window/web_full_screen_show.h"
#include "platform/window/window_system.h"

// window_web.js
extern "C" {
int PageAskYesNo(const char* caption, const char* text);
int PageShowMessage(const char* caption, const char* text);
void PageNextFrame();
int PageHasDocument();
void PageSetTitle(const char* title);
void PageSetCursor(int visible);
void PageScreenSize(int* width, int* height);
void PageLeaveFullScreen();
int PageInFront();
void PageHoldWakeLock();
void PageReleaseWakeLock();
void PageKeepGlContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle);
}

struct WindowSystem {};
struct NativeWindow {
    int width, height;
    PixelFormatRequest format;
};

namespace {

constexpr const char* CanvasTarget = "#canvas";

WindowSystem connection;
NativeWindow canvasWindow;
bool windowMade = false;
bool quitRequested = false;
WebFullScreenShow fullScreenShow;

struct SelectedMode {
    bool chosen = false;
    int width = 0, height = 0;
} selectedMode;

bool InFullScreen() {
    EmscriptenFullscreenChangeEvent status{};
    return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS &&
           status.isFullscreen;
}

// EM_TRUE keeps the key from the browser: its default is not carried out.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    const WebFullScreenShow::KeyAnswer answer = fullScreenShow.KeyDown(event->key, InFullScreen());
    if (answer.quit) quitRequested = true;
    return answer.kept ? EM_TRUE : EM_FALSE;
}

// Visibility and focus, both ways.
void NoteWhereThePageIs() {
    fullScreenShow.PageMoved(InFullScreen(), PageInFront() != 0);
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent*, void*) {
    NoteWhereThePageIs();
    return EM_FALSE;
}

EM_BOOL OnFocusChange(int, const EmscriptenFocusEvent*, void*) {
    NoteWhereThePageIs();
    return EM_FALSE;
}

EM_BOOL OnFullScreenChange(int, const EmscriptenFullscreenChangeEvent* event, void*) {
    if (fullScreenShow.FullScreenChanged(event->isFullscreen != 0, PageInFront() != 0))
        quitRequested = true;
    return EM_FALSE;
}

void ListenToPage(bool listen) {
    const em_key_callback_func key = listen ? OnKeyDown : nullptr;
    const em_fullscreenchange_callback_func screen = listen ? OnFullScreenChange : nullptr;
    const em_visibilitychange_callback_func visibility = listen ? OnVisibilityChange : nullptr;
    const em_focus_callback_func focus = listen ? OnFocusChange : nullptr;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, key);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                             screen);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, focus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, focus);
}

GlContext* FromHandle(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle) {
    return reinterpret_cast<GlContext*>(static_cast<std::intptr_t>(handle));
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ToHandle(GlContext* context) {
    return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<std::intptr_t>(context));
}

}  // namespace

bool AskYesNo(const char* caption, const char* text) {
    return PageAskYesNo(caption, text) != 0;
}

void ShowMessage(const char* caption, const char* text) {
    if (!PageShowMessage(caption, text)) std::fprintf(stderr, "%s: %s\n", caption, text);
}

WindowSystem* OpenWindowSystem(const char*) {
    // Under node there is no page to draw on.
    return PageHasDocument() ? &connection : nullptr;
}

void CloseWindowSystem(WindowSystem*) {
    selectedMode = SelectedMode{};
}

bool ChangeDisplayMode(int width, int height, int bitsPerPixel) {
    if (width <= 0 || height <= 0 || bitsPerPixel != 32) return false;
    selectedMode = SelectedMode{true, width, height};
    return true;
}

void RestoreDisplayMode() {
    selectedMode = SelectedMode{};
    fullScreenShow.DisplayModeRestored();
    PageLeaveFullScreen();
}

void ShowPointer(bool visible) {
    PageSetCursor(visible ? 1 : 0);
}

void GetScreenSize(int* width, int* height) {
    if (selectedMode.chosen) {
        *width = selectedMode.width;
        *height = selectedMode.height;
        return;
    }
    PageScreenSize(width, height);
}

bool WindowScaledToScreen() {
    return true;
}

void SayArgumentError(const char* text) {
    // The page checks what it hands the program; this is for a hand-made one.
    std::fprintf(stderr, "tessel: %s\n", text);
}

NativeWindow* CreateNativeWindow(const char* title, int, int, int width, int height,
                                 WindowPlacement placement, const PixelFormatRequest& format) {
    if (windowMade || width <= 0 || height <= 0) return nullptr;
    // A page's full screen is the browser's, whatever its screen's mode.
    const bool fullscreen = placement != WindowPlacement::Windowed;
    if (placement == WindowPlacement::FullScreenMode && !selectedMode.chosen) return nullptr;
    if (emscripten_set_canvas_element_size(CanvasTarget, width, height) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return nullptr;
    PageSetTitle(title);
    canvasWindow = NativeWindow{width, height, format};
    windowMade = true;
    quitRequested = false;
    fullScreenShow.WindowMade(fullscreen, InFullScreen(), PageInFront() != 0);
    ListenToPage(true);
    return &canvasWindow;
}

void DestroyNativeWindow(NativeWindow* window) {
    if (!window || !windowMade) return;
    ListenToPage(false);
    PageReleaseWakeLock();
    windowMade = false;
}

void BringToFront(NativeWindow*) {
    // The page has the keyboard already: the keys are taken on its window.
}

GlContext* CreateGlContext(NativeWindow* window) {
    if (!window) return nullptr;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = window->format.depthBits > 0 ? EM_TRUE : EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle =
        emscripten_webgl_create_context(CanvasTarget, &attributes);
    if (handle <= 0) return nullptr;
    PageKeepGlContext(handle);
    StartFixedFunction();
    return FromHandle(handle);
}

bool MakeGlContextCurrent(NativeWindow* window, GlContext* context) {
    if (!window || !context) return false;
    if (emscripten_webgl_make_context_current(ToHandle(context)) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    SetGlProcLoader(LookUpWebGlProc);
    return true;
}

void ReleaseGlContext() {
    StopFixedFunction();
    SetGlProcLoader(nullptr);
    emscripten_webgl_make_context_current(0);
}

void DeleteGlContext(GlContext* context) {
    if (context) emscripten_webgl_destroy_context(ToHandle(context));
}

void HoldOffScreenSaver() {
    PageHoldWakeLock();
}

bool PumpWindowEvents() {
    // The browser delivered the events while the program waited for the last
    // frame; a quit is taken once.
    const bool quit = quitRequested;
    quitRequested = false;
    return quit;
}

void SwapWindowBuffers(NativeWindow* window) {
    // WebGL shows what was drawn once the program gives the browser control.
    if (window) PageNextFrame();
}
