#pragma once
// A window system that shows nothing and writes down what it is asked: a
// backend of platform/window/window_system.h for tests of the code above it.
// A test program links it in place of a real backend and reads the record.
//
// Each call appends one line to `calls`, in call order:
//
//   AskYesNo(caption, text)          "AskYesNo <caption>"; returns answer
//   ShowMessage(caption, text)       "ShowMessage <caption>"
//   OpenWindowSystem(programName)    "OpenWindowSystem"; keeps programName
//   CloseWindowSystem(system)        "CloseWindowSystem"
//   ChangeDisplayMode(w, h, bits)    "ChangeDisplayMode <w>x<h>"; keeps bitsPerPixel
//   RestoreDisplayMode()             "RestoreDisplayMode"
//   ShowPointer(visible)             "ShowPointer" or "HidePointer"
//   GetScreenSize(w, h)              "GetScreenSize"; gives screenWidth x screenHeight
//   WindowScaledToScreen()           nothing recorded; returns scaledToScreen
//   SayArgumentError(text)           "SayArgumentError <text>"
//   CreateNativeWindow(...)          "CreateNativeWindow"; keeps the request in window
//   DestroyNativeWindow(window)      "DestroyNativeWindow"
//   BringToFront(window)             "BringToFront"
//   CreateGlContext(window)          "CreateGlContext"
//   MakeGlContextCurrent(w, c)       "MakeGlContextCurrent"
//   ReleaseGlContext()               "ReleaseGlContext"
//   DeleteGlContext(context)         "DeleteGlContext"
//   HoldOffScreenSaver()             "HoldOffScreenSaver"
//   PumpWindowEvents()               "PumpWindowEvents"; returns quitTaken
//   SwapWindowBuffers(window)        "SwapWindowBuffers"
//
// A call given a handle this system did not hand out has "(null)" or
// "(foreign)" after its name, so that a release of the wrong thing shows in
// the record. The call whose line equals failingStep fails the way the
// contract lets it: a null handle or false.

#include <string>
#include <vector>

#include "platform/window/window_system.h"

struct WindowSystemRecord {
    // What CreateNativeWindow was last asked for.
    struct WindowRequest {
        std::string title;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool fullscreen = false;  // either borderless placement
        WindowPlacement placement = WindowPlacement::Windowed;
        PixelFormatRequest format{};
    };

    std::vector<std::string> calls;
    std::string failingStep;  // a line as recorded; empty for none

    // The answers.
    bool answer = false;
    bool quitTaken = false;
    int screenWidth = 1920;
    int screenHeight = 1200;
    bool scaledToScreen = false;

    // The arguments kept.
    std::string programName;
    int bitsPerPixel = 0;
    WindowRequest window;
};

// The one record, shared by every contract call.
WindowSystemRecord& RecordingWindowSystem();

// Forgets every call and argument and restores the default answers.
void ResetRecordingWindowSystem();
