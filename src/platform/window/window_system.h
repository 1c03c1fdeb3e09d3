#pragma once
// The window system as the shell sees it: the two message boxes, the display
// mode, the pointer, the one window with its OpenGL context, the event pump
// and the buffer swap. Everything here runs on the main thread; in a browser
// page that is the page's one thread, and the calls that wait for the
// visitor (the boxes, the buffer swap) give the page back to the browser
// meanwhile.

struct WindowSystem;  // the connection to the window system
struct NativeWindow;  // one top-level window that OpenGL can draw into
struct GlContext;     // one OpenGL rendering context

// A question with Yes and No buttons and no owner window, answered with the
// keys of the platform's own boxes: Y and N everywhere, and Return for Yes;
// Escape chooses No on Linux and in a browser page and does nothing on
// Windows (its Yes/No box has no Cancel). True for Yes; false for No, a
// closed box, or when no box can be shown at all.
bool AskYesNo(const char* caption, const char* text);

// A warning with an OK button only and no owner window; returns once it is
// closed. Where no box can be shown the text goes to the standard error.
void ShowMessage(const char* caption, const char* text);

// nullptr when there is no display to connect to. The program's name is the
// one its windows are titled with; a window system that keeps a name for its
// kind of window (Win32's window class) uses it for that too.
WindowSystem* OpenWindowSystem(const char* programName);
void CloseWindowSystem(WindowSystem* system);

// Selects exactly width x height at 32 bits per pixel for the full-screen
// window made next; false when the display has no such mode (no nearest mode
// is taken instead). The mode is in force while that window exists.
bool ChangeDisplayMode(int width, int height, int bitsPerPixel);
// Back to the desktop's own mode; harmless when nothing was changed.
void RestoreDisplayMode();

void ShowPointer(bool visible);

// The size of the screen in the mode it shows, or will show for the
// full-screen window once a mode has been selected.
void GetScreenSize(int* width, int* height);

// True where a window is scaled to whatever room it is shown in (a page's
// canvas), so that it may have more pixels than the screen; false where a
// window's pixels are the screen's.
bool WindowScaledToScreen();

// A word about the command line, before anything is shown: on the standard
// error, and where a program has no terminal (a Windows GUI program) in a
// box as well.
void SayArgumentError(const char* text);

// How the one window covers the screen.
enum class WindowPlacement {
    Windowed,           // captioned, fixed size, with a close box
    FullScreenMode,     // borderless at (0, 0) in the mode ChangeDisplayMode selected
    FullScreenDesktop,  // borderless over the whole desktop in its own mode
};

// What the window's OpenGL drawable must offer.
struct PixelFormatRequest {
    int colorBits;          // red + green + blue, 8 each
    int depthBits;          // asked for first
    int fallbackDepthBits;  // accepted when depthBits cannot be had
    bool doubleBuffer;
};

// A window whose client area is width x height at (x, y), titled, fixed in
// size with a close box; or borderless at (0, 0), in the mode selected by
// ChangeDisplayMode or over the desktop (width x height its size) in its own.
// nullptr on failure.
NativeWindow* CreateNativeWindow(const char* title, int x, int y, int width, int height,
                                 WindowPlacement placement, const PixelFormatRequest& format);
void DestroyNativeWindow(NativeWindow* window);

// Raises the window and gives it the keyboard.
void BringToFront(NativeWindow* window);

// A legacy (compatibility-profile) context for the window; nullptr on failure.
GlContext* CreateGlContext(NativeWindow* window);
// Makes the context current on this thread and installs the window system's
// entry-point look-up (platform/gl/gl_proc.h). False on failure.
bool MakeGlContextCurrent(NativeWindow* window, GlContext* context);
// No context current any more; the entry-point look-up is removed.
void ReleaseGlContext();
void DeleteGlContext(GlContext* context);

// Keeps the screen saver and display power-down away while the show runs.
void HoldOffScreenSaver();

// Handles every pending event without waiting. Esc and the close box ask to
// quit; returns true once the quit has been taken (events behind it stay
// queued).
bool PumpWindowEvents();

// Presents the frame drawn into the back buffer. A null window is ignored.
void SwapWindowBuffers(NativeWindow* window);
