#pragma once
// The show in the browser's full screen: which way out of full screen ends
// it, and which keys the page keeps from the browser. A page cannot change
// the display mode: it is made full screen in the click that answers the
// start-up question, and there the browser keeps Esc for itself, leaving
// full screen without the page seeing the key. So leaving full screen while
// the show runs in it ends the show, like Esc in a window; but not when the
// page was in the background meanwhile (hidden, or another window in front):
// the browser leaves full screen by itself then, and the show plays on in
// the window, where Esc ends it. Plain C++ with the page's facts handed in,
// so that it is the same code natively (its tests) and in the page
// (window_web.cpp, which reads them).

#include <string_view>

class WebFullScreenShow {
public:
    struct KeyAnswer {
        bool quit = false;  // the show ends
        bool kept = false;  // the browser does nothing with the key
    };

    // The show's window made, to run full screen or in a window, with the
    // page full screen and in front (visible and focused) or not by then.
    void WindowMade(bool fullScreen, bool inFullScreen, bool inFront);

    // The display mode restored: the show is no longer full screen.
    void DisplayModeRestored();

    // A key pressed (KeyboardEvent.key), the page full screen or not.
    KeyAnswer KeyDown(std::string_view key, bool inFullScreen) const;

    // The page hidden or shown, its window blurred or focused.
    void PageMoved(bool inFullScreen, bool inFront);

    // The page told it entered or left full screen, in front or not when
    // told; returns whether the show ends.
    bool FullScreenChanged(bool inFullScreen, bool inFront);

private:
    bool fullScreenShow = false;  // the show was asked to run full screen
    bool wasFullScreen = false;   // and the page has been full screen since
    // The page went to the background since it was last full screen in
    // front: a way out of full screen then is the browser's, not the
    // visitor's.
    bool away = false;
};
