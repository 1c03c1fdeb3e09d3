// The browser's full-screen show, driven as window_web.cpp drives it, by a
// page that behaves as browsers do: a page in the background is told of a
// change of full screen only once it is visible again, after the
// visibility change. Each case is what happens to the page and what the
// show decides at each step: whether it ends, and whether the key is kept
// from the browser.
#include "platform/window/web_full_screen_show.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <vector>

namespace {

enum class Happening {
    FullScreenShow,  // the show's window made, to run full screen
    WindowedShow,    // or in a window
    Enter,           // the page goes full screen
    Leave,           // the page leaves full screen (Esc, or the browser by itself)
    Hide,            // another tab in front
    Show,            // its tab in front again
    Blur,            // another window in front: the page is still visible
    Focus,           // its window in front again
    // Another window in front, the browser leaving full screen for it and
    // telling the page so before the blur.
    LeaveForAnotherWindow,
    EscKey,  // keys that reach the page
    TabKey,
    LetterKey,
    Restore,  // the display mode restored: the page leaves full screen
};

struct Decision {
    bool quit = false;
    bool kept = false;
    bool operator==(const Decision&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Decision& decision) {
    return out << (decision.quit ? "ends the show" : "plays on") << ", "
               << (decision.kept ? "key kept" : "key to the browser");
}

constexpr Decision Nothing{};
constexpr Decision Ends{.quit = true};
constexpr Decision Kept{.kept = true};
constexpr Decision EscKeyAnswer{.quit = true, .kept = true};

struct Step {
    Happening happening;
    Decision decision = Nothing;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// The browser's side, and the backend's calls with the facts it reads.
class Page {
public:
    Decision Happen(Happening happening) {
        using enum Happening;
        switch (happening) {
            case FullScreenShow:
            case WindowedShow:
                show.WindowMade(happening == FullScreenShow, full, InFront());
                return Nothing;
            case Enter:
            case Leave:
                full = happening == Enter;
                return Tell();
            case Hide:
            case Show:
                visible = happening == Show;
                show.PageMoved(full, InFront());
                return Tell();
            case Blur:
            case Focus:
                focused = happening == Focus;
                show.PageMoved(full, InFront());
                return Nothing;
            case LeaveForAnotherWindow: {
                focused = full = false;
                const Decision told = Tell();
                show.PageMoved(full, InFront());
                return told;
            }
            case EscKey:
                return Key("Escape");
            case TabKey:
                return Key("Tab");
            case LetterKey:
                return Key("a");
            case Restore:
                show.DisplayModeRestored();
                full = false;
                return Tell();
        }
        return Nothing;
    }

private:
    bool InFront() const { return visible && focused; }

    // A full-screen change the page has not been told of, if it is visible.
    Decision Tell() {
        if (!visible || told == full) return Nothing;
        told = full;
        return Decision{.quit = show.FullScreenChanged(full, InFront())};
    }

    Decision Key(const char* key) {
        const WebFullScreenShow::KeyAnswer answer = show.KeyDown(key, full);
        return Decision{answer.quit, answer.kept};
    }

    WebFullScreenShow show;
    bool full = false, visible = true, focused = true;
    bool told = false;  // full screen as the page was last told
};

TEST(WebFullScreenShowTest, DecidesAtEachStep) {
    using enum Happening;
    const std::vector<Case> cases = {
        {"a way out of full screen in front ends the show; Tab is kept only in it",
         {{FullScreenShow}, {TabKey}, {Enter}, {TabKey, Kept}, {LetterKey}, {Leave, Ends}}},
        {"the window made once the page is full screen",
         {{Enter}, {FullScreenShow}, {TabKey, Kept}, {Leave, Ends}}},
        {"hidden, still full screen when back in front: a way out ends the show",
         {{FullScreenShow}, {Enter}, {Hide}, {Show}, {TabKey, Kept}, {Leave, Ends}}},
        {"left by the browser while hidden: told once back, the show plays on in the window, "
         "where Esc ends it",
         {{FullScreenShow}, {Enter}, {Hide}, {Leave}, {Show}, {TabKey}, {EscKey, EscKeyAnswer}}},
        {"left while another window is in front: the show plays on",
         {{FullScreenShow}, {Enter}, {Blur}, {Leave}, {Focus}, {EscKey, EscKeyAnswer}}},
        {"left for another window, told before the blur: the show plays on",
         {{FullScreenShow}, {Enter}, {LeaveForAnotherWindow}, {Focus}, {EscKey, EscKeyAnswer}}},
        {"full screen again after the browser left it: a way out ends the show",
         {{FullScreenShow}, {Enter}, {Hide}, {Leave}, {Show}, {Enter}, {Leave, Ends}}},
        {"the window made while the page is hidden, left by the browser meanwhile",
         {{Enter}, {Hide}, {FullScreenShow}, {Leave}, {Show}, {EscKey, EscKeyAnswer}}},
        {"a windowed show: full screen is the visitor's own business",
         {{WindowedShow}, {Enter}, {TabKey}, {Hide}, {Show}, {Leave}}},
        {"the display mode restored: leaving full screen is the show's own end",
         {{FullScreenShow}, {Enter}, {Restore}, {Enter}, {TabKey}, {Leave}}},
        {"a second showing after one ended in the background starts clean",
         {{FullScreenShow},
          {Enter},
          {Hide},
          {Restore},
          {Show},
          {FullScreenShow},
          {Enter},
          {TabKey, Kept},
          {Leave, Ends}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(page.Happen(c.steps[i].happening), c.steps[i].decision)
                << "at step " << i + 1;
        }
    }
}

}  // namespace
