// ---------------------------------------------------------------------------
// Message box of our own, on an SDL window drawn in software
// STANDS IN FOR: the system's message box where SDL cannot show one: SDL's
//   X11 box needs the server's core fonts and its Wayland box needs zenity,
//   and a minimal desktop has neither. Without it the start-up question would
//   answer No unseen and the failure messages would go to a standard error
//   nobody reads.
// BEHAVIOUR: a small fixed-size window centred on the screen, the caption as
//   its title, the text and buttons drawn with the embedded face (so it works
//   with no fonts installed), keyboard focus on open. Return chooses the
//   button flagged for Return, Escape and the close box the one flagged for
//   Escape, Space the focused button, Tab and the arrow keys move the focus,
//   a button's first letter chooses it; a click chooses the button it was
//   pressed and released on. Redrawn on expose.
// LIMITATIONS: no OpenGL on purpose (the failure boxes appear when OpenGL
//   failed): SDL's window surface, with its texture framebuffer turned off.
//   Not modal to any other window (the show has none while a box is up).
//   Polls for events every 10 ms rather than waiting (see the event loop).
//   No text selection, no copy.
// DEPENDENCIES: SDL2 (video subsystem), the glyph layer (platform/glyphs/glyphs.h).
// ---------------------------------------------------------------------------
#include "platform/window/message_box_sdl.h"

#include <cctype>
#include <string>
#include <vector>

#include "platform/window/drawn_message_box.h"
#include "platform/window/window_sdl.h"

namespace {

constexpr Uint32 kAnswerPollMs = 10;

// SDL would otherwise back the window surface with an OpenGL texture.
class SoftwareFramebufferHint {
public:
    SoftwareFramebufferHint() {
        if (const char* value = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) {
            previous = value;
            hadValue = true;
        }
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    ~SoftwareFramebufferHint() {
        if (hadValue) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, previous.c_str());
        } else {
            SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        }
    }

private:
    std::string previous;
    bool hadValue = false;
};

class VideoSubsystem {
public:
    VideoSubsystem() : running(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoSubsystem() {
        if (running) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Running() const { return running; }

private:
    bool running;
};

struct BoxWindow {
    const SDL_MessageBoxData& data;
    const DrawnMessageBox& drawn;
    SDL_Window* window;
    std::vector<std::uint32_t> pixels;
    int focused = 0;
    int pressed = -1;
    int chosen = -1;  // index into data.buttons
    bool answered = false;

    void Present() {
        drawn.Paint(focused, pressed, pixels.data());
        SDL_Surface* target = SDL_GetWindowSurface(window);
        SDL_Surface* source =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), drawn.Width(), drawn.Height(), 32,
                                               drawn.Width() * 4, SDL_PIXELFORMAT_RGB888);
        if (target && source) {
            SDL_BlitSurface(source, nullptr, target, nullptr);
            SDL_UpdateWindowSurface(window);
        }
        SDL_FreeSurface(source);
    }

    int ButtonWithFlag(Uint32 flag) const {
        for (int i = 0; i < data.numbuttons; ++i) {
            if (data.buttons[i].flags & flag) return i;
        }
        return -1;
    }

    void Choose(int index) {
        chosen = index;
        answered = true;
    }

    void Dismiss() { Choose(ButtonWithFlag(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)); }

    void MoveFocus(int step) {
        focused = (focused + step + data.numbuttons) % data.numbuttons;
        Present();
    }

    void OnKey(const SDL_Keysym& key) {
        switch (key.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER: {
                const int byReturn = ButtonWithFlag(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
                Choose(byReturn >= 0 ? byReturn : focused);
                return;
            }
            case SDLK_ESCAPE:
                if (ButtonWithFlag(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) >= 0) Dismiss();
                return;
            case SDLK_SPACE:
                Choose(focused);
                return;
            case SDLK_TAB:
                MoveFocus((key.mod & KMOD_SHIFT) ? -1 : 1);
                return;
            case SDLK_LEFT:
                MoveFocus(-1);
                return;
            case SDLK_RIGHT:
                MoveFocus(1);
                return;
            default:
                break;
        }
        // A button's first letter chooses it, as on the desktop's own boxes.
        if (key.sym >= 'a' && key.sym <= 'z') {
            for (int i = 0; i < drawn.ButtonCount(); ++i) {
                const std::string& label = drawn.ButtonLabel(i);
                if (!label.empty() &&
                    std::tolower(static_cast<unsigned char>(label[0])) == key.sym) {
                    Choose(i);
                    return;
                }
            }
        }
    }

    void OnEvent(const SDL_Event& event) {
        const Uint32 id = SDL_GetWindowID(window);
        switch (event.type) {
            case SDL_QUIT:
                Dismiss();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.windowID != id) break;
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) Dismiss();
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SHOWN) {
                    Present();
                }
                break;
            case SDL_KEYDOWN:
                if (event.key.windowID == id) OnKey(event.key.keysym);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.windowID == id && event.button.button == SDL_BUTTON_LEFT) {
                    pressed = drawn.ButtonAt(event.button.x, event.button.y);
                    if (pressed >= 0) focused = pressed;
                    Present();
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.windowID == id && event.button.button == SDL_BUTTON_LEFT) {
                    const int released = drawn.ButtonAt(event.button.x, event.button.y);
                    const bool clicked = pressed >= 0 && released == pressed;
                    pressed = -1;
                    if (clicked) {
                        Choose(released);
                    } else {
                        Present();
                    }
                }
                break;
            default:
                break;
        }
    }
};

// Nothing of the box may reach whoever pumps events after it.
int DropBoxEvents(void* windowId, SDL_Event* event) {
    const auto id = static_cast<Uint32>(reinterpret_cast<std::uintptr_t>(windowId));
    switch (event->type) {
        case SDL_QUIT:
            return 0;
        case SDL_WINDOWEVENT:
            return event->window.windowID != id;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return event->key.windowID != id;
        case SDL_TEXTINPUT:
            return event->text.windowID != id;
        case SDL_MOUSEMOTION:
            return event->motion.windowID != id;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return event->button.windowID != id;
        default:
            return 1;
    }
}

}  // namespace

int ShowFallbackMessageBox(const SDL_MessageBoxData* data, int* buttonId) {
    if (!data || data->numbuttons <= 0 || !data->buttons) return -1;
    VideoSubsystem video;
    // A box nobody can see would wait for an answer forever.
    if (!video.Running() || !SdlVideoIsVisible()) return -1;

    std::vector<std::string> labels;
    for (int i = 0; i < data->numbuttons; ++i) labels.emplace_back(data->buttons[i].text);
    const bool warning = (data->flags & (SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_ERROR)) != 0;
    const auto drawn = DrawnMessageBox::Make(
        data->message, warning ? BoxIcon::Warning : BoxIcon::Question, labels);
    if (!drawn) return -1;

    SoftwareFramebufferHint software;
    SDL_Window* window = SDL_CreateWindow(data->title, SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, drawn->Width(), drawn->Height(),
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!window) return -1;

    BoxWindow box{
        *data, *drawn, window,
        std::vector<std::uint32_t>(static_cast<std::size_t>(drawn->Width()) * drawn->Height())};
    const int byReturn = box.ButtonWithFlag(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
    box.focused = byReturn >= 0 ? byReturn : 0;

    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
    box.Present();

    // Polled, not waited for. While SDL_WaitEvent waits, each event it takes
    // in makes SDL wake the wait with an X event sent to this window over a
    // second connection to the server; that request can reach the server after
    // the window is destroyed over the first, the server answers BadWindow and
    // Xlib's default error handler ends the program. Looking for the answer a
    // hundred times a second sends nothing of the kind.
    while (!box.answered) {
        SDL_Event event;
        if (SDL_PollEvent(&event)) {
            box.OnEvent(event);
        } else {
            SDL_Delay(kAnswerPollMs);
        }
    }

    const Uint32 id = SDL_GetWindowID(window);
    SDL_DestroyWindow(window);
    SDL_PumpEvents();
    SDL_FilterEvents(DropBoxEvents, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));

    *buttonId = box.chosen >= 0 ? data->buttons[box.chosen].buttonid : -1;
    return 0;
}
