#pragma once
// The show's one window and its OpenGL context: a fixed-size captioned window
// of the screen size centred on the desktop, or the display switched to the
// screen size with a borderless window over it, or (--size=desktop) a
// borderless window over the desktop in its own mode with the screen in its
// middle; and the perspective set-up the cube renderer starts from.

#include "app/show_arguments.h"

struct WindowSystem;
struct NativeWindow;
struct GlContext;

// The title of the window and the caption of the start-up question.
inline constexpr const char* ShowTitle = "bRIGHTMOOR 2011 - Tessel";
// The start-up question: Yes plays the show full screen.
inline constexpr const char* StartQuestion = "Run Fullscreen ?";

// All fields start zero; the entry sets fullscreen before creation. The
// window system has no device context of its own: the window is the drawable.
struct AppWindow {
    WindowSystem* instance;    // the connection to the window system
    GlContext* renderContext;  // the one context, current on the main thread
    NativeWindow* window;
    int fullscreen;    // 1 when the user chose full screen
    SizeRequest size;  // what --size= asked for, set before creation
    int overDesktop;   // 1 when full screen is a window over the desktop's own mode
    // Set when the window --size= asked for was larger than the desktop (of
    // this size) and a smaller one opened instead.
    int desktopWidth;
    int desktopHeight;
    // 1 when the OpenGL context cannot draw a screen of the size asked for
    // (its largest viewport or renderbuffer is smaller).
    int screenRefused;
};

// How the window covers the screen, as the state channel says it:
// "fullscreen", "desktop" or "windowed".
const char* WindowModeName(const AppWindow& app);

// 1 on success; 0 at the first failing step, leaving in the record whatever
// was made so far for DestroyAppWindow.
int CreateAppWindow(AppWindow& app);

// Releases what the record holds, in reverse order of creation; safe on a
// partly built record. In full screen the desktop mode and the pointer come
// back.
void DestroyAppWindow(AppWindow& app);

// Shows what was drawn into the back buffer; nothing without a window.
void PresentAppWindow(AppWindow& app);
