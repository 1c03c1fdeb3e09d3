#pragma once
// A message box drawn by us, for window systems that cannot show their own:
// the layout (icon, text, a row of buttons) and its picture in plain pixels.
// The text comes from the glyph layer's embedded face, so it needs no font
// from the system. Knows nothing of windows or events.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GlyphFace;

enum class BoxIcon { Question, Warning };

struct BoxRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

class DrawnMessageBox {
public:
    // Lines of text are split at '\n'. nullptr when the embedded face cannot
    // be made or there are no buttons.
    static std::unique_ptr<DrawnMessageBox> Make(const char* text, BoxIcon icon,
                                                 const std::vector<std::string>& buttonLabels);
    ~DrawnMessageBox();
    DrawnMessageBox(const DrawnMessageBox&) = delete;
    DrawnMessageBox& operator=(const DrawnMessageBox&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    int ButtonCount() const { return static_cast<int>(buttons.size()); }
    const BoxRect& ButtonRect(int index) const { return buttons[index].rect; }
    const std::string& ButtonLabel(int index) const { return buttons[index].label; }
    // Where the text's lines are drawn, all of them.
    const BoxRect& TextRect() const { return textRect; }
    // The button under a point, or -1.
    int ButtonAt(int x, int y) const;

    // The whole box into Width() x Height() pixels, 0x00RRGGBB, top row first:
    // the focused button framed in the accent colour, the pressed one sunken
    // (-1 for none).
    void Paint(int focused, int pressed, std::uint32_t* pixels) const;

private:
    struct Button {
        std::string label;
        BoxRect rect;
    };

    DrawnMessageBox() = default;
    void DrawText(GlyphFace* glyphs, const std::string& text, int x, int y, std::uint32_t ink,
                  std::uint32_t* pixels) const;
    int TextWidth(GlyphFace* glyphs, const std::string& text) const;

    GlyphFace* textFace = nullptr;
    GlyphFace* iconFace = nullptr;
    BoxIcon icon = BoxIcon::Question;
    std::vector<std::string> lines;
    std::vector<Button> buttons;
    BoxRect iconRect;
    BoxRect textRect;
    int width = 0;
    int height = 0;
    int bandTop = 0;  // the grey band that holds the buttons starts here
};
