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
//   to quit, like Esc in a window. The message boxes are dialogs the page
//   draws (Module.askYesNo, Module.showMessage, both returning promises); the
//   program waits for them, and for the next animation frame at each buffer
//   swap, by yielding to the browser under Asyncify. A hidden page gets no
//   animation frames: the swap then also returns after a quarter second, so
//   the show keeps its place in time. The screen saver is held off with the
//   Screen Wake Lock API where the browser offers it.
// DEPENDENCIES: Emscripten's html5.h (WebGL2 context, key and full-screen
//   events), EM_JS/EM_ASYNC_JS with -sASYNCIFY, the fixed-function stand-in
//   (platform/gl/fixed_function_web.h).
// ---------------------------------------------------------------------------
#include <emscripten/em_js.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/gl/fixed_function_web.h"
#include "platform/gl/gl_proc.h"
#include "platform/window/page_web.h"
#include "platform/window/window_system.h"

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
bool fullScreenShow = false;  // the show was asked to run full screen
bool wasFullScreen = false;   // and the page has been full screen since

struct SelectedMode {
    bool chosen = false;
    int width = 0, height = 0;
} selectedMode;

// The page's side, in JavaScript (kept as written: the formatter does not
// know its arrows).
// clang-format off
EM_ASYNC_JS(int, AskPage, (const char* caption, const char* text), {
    const ask = Module["askYesNo"];
    if (!ask) return 0;
    return (await ask(UTF8ToString(caption), UTF8ToString(text))) ? 1 : 0;
});

EM_ASYNC_JS(int, TellPage, (const char* caption, const char* text), {
    const show = Module["showMessage"];
    if (!show) return 0;
    await show(UTF8ToString(caption), UTF8ToString(text));
    return 1;
});

EM_ASYNC_JS(void, WaitForNextFrame, (), {
    await new Promise((resolve) => {
        let timer = 0;
        const frame = requestAnimationFrame(() => { clearTimeout(timer); resolve(); });
        timer = setTimeout(() => { cancelAnimationFrame(frame); resolve(); }, 250);
    });
});

EM_JS(int, PageHasDocument, (), { return typeof document != "undefined" ? 1 : 0; });

EM_JS(void, SetPageTitle, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(void, SetCanvasCursor, (int visible), {
    const canvas = Module["canvas"] || document.querySelector("#canvas");
    if (canvas) canvas.style.cursor = visible ? "" : "none";
});

EM_JS(void, GetPageScreenSize, (int* width, int* height), {
    HEAP32[width >> 2] = screen.width;
    HEAP32[height >> 2] = screen.height;
});

EM_JS(void, LeavePageFullScreen, (), {
    if (document.fullscreenElement && document.exitFullscreen) {
        document.exitFullscreen().catch(() => {});
    }
});

EM_JS(void, HoldWakeLock, (), {
    if (!navigator.wakeLock) return;
    navigator.wakeLock.request("screen").then((lock) => { Module["tesselWakeLock"] = lock; },
                                              () => {});
});

EM_JS(void, ReleaseWakeLock, (), {
    const lock = Module["tesselWakeLock"];
    Module["tesselWakeLock"] = null;
    if (lock) lock.release().catch(() => {});
});

EM_JS(void, SetPageState, (const char* state), {
    const stats = window["tesselStats"] = window["tesselStats"] || {};
    stats["state"] = UTF8ToString(state);
    const listener = Module["onShowState"];
    if (listener) listener(stats["state"]);
});

// frameGapMaxMs: the longest wait from one frame to the next, the bound a
// sync's way to its scene is measured against.
EM_JS(void, CountPageFrame, (float showSeconds), {
    const stats = window["tesselStats"] = window["tesselStats"] || {};
    const now = performance.now();
    if (stats["frames"] > 0 && stats["lastFrameAt"] !== undefined) {
        stats["frameGapMaxMs"] = Math.max(stats["frameGapMaxMs"] || 0, now - stats["lastFrameAt"]);
    }
    stats["lastFrameAt"] = now;
    stats["frames"] = (stats["frames"] || 0) + 1;
    stats["showTime"] = showSeconds;
    // snapshotAt: the first frame drawn at or after that show time is kept as
    // a PNG data URL (snapshot, snapshotTime), read before the browser shows
    // and clears it, for whoever compares pictures.
    if (stats["snapshotAt"] !== undefined && !stats["snapshot"] &&
        showSeconds >= stats["snapshotAt"]) {
        const canvas = Module["canvas"];
        const copy = document.createElement("canvas");
        copy.width = canvas.width;
        copy.height = canvas.height;
        copy.getContext("2d").drawImage(canvas, 0, 0);
        stats["snapshot"] = copy.toDataURL("image/png");
        stats["snapshotTime"] = showSeconds;
    }
});
// clang-format on

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    if (std::strcmp(event->key, "Escape") != 0) return EM_FALSE;
    quitRequested = true;
    return EM_TRUE;
}

EM_BOOL OnFullScreenChange(int, const EmscriptenFullscreenChangeEvent* event, void*) {
    if (!fullScreenShow) return EM_FALSE;
    if (event->isFullscreen) {
        wasFullScreen = true;
    } else if (wasFullScreen) {
        quitRequested = true;
    }
    return EM_FALSE;
}

void ListenToPage(bool listen) {
    const em_key_callback_func key = listen ? OnKeyDown : nullptr;
    const em_fullscreenchange_callback_func screen = listen ? OnFullScreenChange : nullptr;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, key);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                             screen);
}

GlContext* FromHandle(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle) {
    return reinterpret_cast<GlContext*>(static_cast<std::intptr_t>(handle));
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ToHandle(GlContext* context) {
    return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<std::intptr_t>(context));
}

}  // namespace

bool AskYesNo(const char* caption, const char* text) {
    return AskPage(caption, text) != 0;
}

void ShowMessage(const char* caption, const char* text) {
    if (!TellPage(caption, text)) std::fprintf(stderr, "%s: %s\n", caption, text);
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
    fullScreenShow = false;
    wasFullScreen = false;
    LeavePageFullScreen();
}

void ShowPointer(bool visible) {
    SetCanvasCursor(visible ? 1 : 0);
}

void GetScreenSize(int* width, int* height) {
    if (selectedMode.chosen) {
        *width = selectedMode.width;
        *height = selectedMode.height;
        return;
    }
    GetPageScreenSize(width, height);
}

NativeWindow* CreateNativeWindow(const char* title, int, int, int width, int height,
                                 bool fullscreen, const PixelFormatRequest& format) {
    if (windowMade || width <= 0 || height <= 0) return nullptr;
    if (fullscreen && !selectedMode.chosen) return nullptr;
    if (emscripten_set_canvas_element_size(CanvasTarget, width, height) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return nullptr;
    SetPageTitle(title);
    canvasWindow = NativeWindow{width, height, format};
    windowMade = true;
    quitRequested = false;
    fullScreenShow = fullscreen;
    EmscriptenFullscreenChangeEvent status{};
    wasFullScreen = fullscreen &&
                    emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS &&
                    status.isFullscreen;
    ListenToPage(true);
    return &canvasWindow;
}

void DestroyNativeWindow(NativeWindow* window) {
    if (!window || !windowMade) return;
    ListenToPage(false);
    ReleaseWakeLock();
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
    HoldWakeLock();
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
    if (window) WaitForNextFrame();
}

void ReportShowState(const char* state) {
    SetPageState(state);
}

void ReportShowFrame(float showSeconds) {
    CountPageFrame(showSeconds);
}
