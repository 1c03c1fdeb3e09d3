#include "platform/window/web_full_screen_show.h"

void WebFullScreenShow::WindowMade(bool fullScreen, bool inFullScreen, bool inFront) {
    // Each showing starts afresh: nothing is carried from the last.
    fullScreenShow = fullScreen;
    wasFullScreen = fullScreen && inFullScreen;
    away = fullScreen && !inFront;
}

void WebFullScreenShow::DisplayModeRestored() {
    // The page leaves full screen next, at the show's own end.
    fullScreenShow = false;
    wasFullScreen = false;
    away = false;
}

// Esc ends the show. Tab in a full-screen show is kept from the browser: the
// page has nothing to focus then, so the browser would hand the focus to its
// own controls behind the show, and the next Esc would be the browser's,
// leaving full screen with the show playing on in a window. Every other key
// keeps what the browser does with it.
WebFullScreenShow::KeyAnswer WebFullScreenShow::KeyDown(std::string_view key,
                                                        bool inFullScreen) const {
    if (key == "Escape") return KeyAnswer{.quit = true, .kept = true};
    return KeyAnswer{.kept = key == "Tab" && fullScreenShow && inFullScreen};
}

// The page that comes back in front still full screen was not left by the
// browser: what leaves it now is Esc.
void WebFullScreenShow::PageMoved(bool inFullScreen, bool inFront) {
    if (!fullScreenShow) return;
    if (!inFront) {
        away = true;
    } else if (inFullScreen) {
        away = false;
    }
}

// The change comes with the page's next rendering, which a hidden page does
// not get: after a tab switch, only once the page is back in front.
bool WebFullScreenShow::FullScreenChanged(bool inFullScreen, bool inFront) {
    if (!fullScreenShow) return false;
    if (inFullScreen) {
        wasFullScreen = true;
        return false;
    }
    if (!wasFullScreen) return false;
    wasFullScreen = false;
    const bool visitorsWayOut = !away && inFront;
    away = false;
    return visitorsWayOut;
}
