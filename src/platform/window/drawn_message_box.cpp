/*
 * Lays out a message box once and paints it into a caller's 0x00RRGGBB buffer of Width() by
 * Height() pixels, rows of exactly width pixels. Make splits the text at '\n', measures lines and
 * labels with two glyph faces, and fixes every rectangle; Paint and ButtonAt only read those
 * rectangles. Paint fills the page and band, draws the icon disc, then the mark, text lines and
 * button labels, each through DrawText. DrawText rasterises a line into a coverage canvas and
 * blends ink over whatever is already painted, so later strokes must come after the backgrounds
 * they sit on.
 */
#include "platform/window/drawn_message_box.h"

#include <algorithm>
#include <cmath>

#include "platform/glyphs/glyphs.h"

namespace {

// Sizes in pixels, about those of a desktop's own dialogs.
constexpr int TextCellHeight = 17;
constexpr int IconSize = 32;
constexpr int IconGlyphCellHeight = 26;
constexpr int Margin = 20;
constexpr int IconGap = 14;
constexpr int MinWidth = 300;
constexpr int MinButtonWidth = 88;
constexpr int ButtonPadding = 16;  // each side of a label wider than the minimum
constexpr int ButtonHeight = 28;
constexpr int ButtonGap = 10;
constexpr int BandHeight = 50;

constexpr std::uint32_t PageColour = 0xFFFFFF;
constexpr std::uint32_t BandColour = 0xF0F0F0;
constexpr std::uint32_t BandEdgeColour = 0xDFDFDF;
constexpr std::uint32_t TextColour = 0x1A1A1A;
constexpr std::uint32_t ButtonFaceColour = 0xE1E1E1;
constexpr std::uint32_t ButtonPressedColour = 0xCCE4F7;
constexpr std::uint32_t ButtonEdgeColour = 0xADADAD;
constexpr std::uint32_t FocusColour = 0x0078D7;
constexpr std::uint32_t QuestionColour = 0x1F6FD0;
constexpr std::uint32_t WarningColour = 0xE8A317;
constexpr std::uint32_t IconInkColour = 0xFFFFFF;

// Blends each of the three low bytes linearly by coverage 0..255, rounding with +127; the top byte
// stays 0. Example: under 0xFF, over 0x00, coverage 128 gives (255*127+127)/255 = 127.
std::uint32_t Mix(std::uint32_t under, std::uint32_t over, unsigned coverage) {
    std::uint32_t mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned a = (under >> shift) & 0xFF;
        const unsigned b = (over >> shift) & 0xFF;
        mixed |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    }
    return mixed;
}

// Does no clipping: the rectangle must lie wholly inside a buffer whose rows are stride pixels
// wide.
void Fill(std::uint32_t* pixels, int stride, const BoxRect& rect, std::uint32_t colour) {
    for (int row = rect.y; row < rect.y + rect.height; ++row) {
        std::fill_n(pixels + static_cast<std::size_t>(row) * stride + rect.x, rect.width, colour);
    }
}

// Four strips drawn inside the rectangle's edges, so the frame never grows the rectangle; the
// corners are painted twice in the same colour.
void Frame(std::uint32_t* pixels, int stride, const BoxRect& rect, int thickness,
           std::uint32_t colour) {
    Fill(pixels, stride, {rect.x, rect.y, rect.width, thickness}, colour);
    Fill(pixels, stride, {rect.x, rect.y + rect.height - thickness, rect.width, thickness}, colour);
    Fill(pixels, stride, {rect.x, rect.y, thickness, rect.height}, colour);
    Fill(pixels, stride, {rect.x + rect.width - thickness, rect.y, thickness, rect.height}, colour);
}

// Starts with one empty line, so null or empty text still yields one line, and a trailing '\n'
// adds an empty last line: "a\nb\n" gives "a", "b", "".
std::vector<std::string> SplitLines(const char* text) {
    std::vector<std::string> lines(1);
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += *c;
        }
    }
    return lines;
}

}  // namespace

std::unique_ptr<DrawnMessageBox> DrawnMessageBox::Make(
    const char* text, BoxIcon icon, const std::vector<std::string>& buttonLabels) {
    // On any nullptr return the partly made box is destroyed, and its destructor passes both face
    // pointers on, made or not.
    if (buttonLabels.empty()) return nullptr;
    std::unique_ptr<DrawnMessageBox> box(new DrawnMessageBox);
    box->textFace = CreateGlyphFace("system", TextCellHeight, false, false);
    box->iconFace = CreateGlyphFace("system", IconGlyphCellHeight, true, false);
    if (!box->textFace || !box->iconFace) return nullptr;
    box->icon = icon;
    box->lines = SplitLines(text);

    int textWidth = 0;
    for (const std::string& line : box->lines) {
        textWidth = std::max(textWidth, box->TextWidth(box->textFace, line));
    }
    // Each line takes one cell, so even empty text is 17 pixels high.
    const int textHeight = static_cast<int>(box->lines.size()) * TextCellHeight;

    int buttonsWidth = 0;
    for (const std::string& label : buttonLabels) {
        // A label 40 pixels wide gives 40 + 32 = 72, raised to the 88 minimum.
        const int buttonWidth =
            std::max(MinButtonWidth, box->TextWidth(box->textFace, label) + 2 * ButtonPadding);
        box->buttons.push_back({label, {0, 0, buttonWidth, ButtonHeight}});
        buttonsWidth += buttonWidth;
    }
    // Gaps sit only between buttons: two 88-pixel buttons make 186.
    buttonsWidth += ButtonGap * (static_cast<int>(buttonLabels.size()) - 1);

    const int contentHeight = std::max(IconSize, textHeight);
    // The widest of the minimum, the icon-and-text row and the button row decides. Example: text
    // 200 gives 20+32+14+200+20 = 286, buttons 186+40 = 226, so 300.
    box->width = std::max(
        {MinWidth, Margin + IconSize + IconGap + textWidth + Margin, buttonsWidth + 2 * Margin});
    // With one line the content is max(32, 17) = 32 high, so the band starts at 72 and the box is
    // 122 high; icon and text are centred in that content height.
    box->bandTop = 2 * Margin + contentHeight;
    box->height = box->bandTop + BandHeight;
    box->iconRect = {Margin, Margin + (contentHeight - IconSize) / 2, IconSize, IconSize};
    box->textRect = {Margin + IconSize + IconGap, Margin + (contentHeight - textHeight) / 2,
                     textWidth, textHeight};

    // Right-aligned in the band, in the order given.
    int x = box->width - Margin - buttonsWidth;
    for (Button& button : box->buttons) {
        button.rect.x = x;
        button.rect.y = box->bandTop + (BandHeight - ButtonHeight) / 2;
        x += button.rect.width + ButtonGap;
    }
    return box;
}

DrawnMessageBox::~DrawnMessageBox() {
    DestroyGlyphFace(textFace);
    DestroyGlyphFace(iconFace);
}

// Returns the first hit; the buttons' rectangles are laid side by side without overlap, so at most
// one matches.
int DrawnMessageBox::ButtonAt(int x, int y) const {
    for (int i = 0; i < ButtonCount(); ++i) {
        if (buttons[i].rect.Contains(x, y)) return i;
    }
    return -1;
}

// Characters the face cannot measure add nothing; bytes are taken as unsigned so values above 127
// stay positive.
int DrawnMessageBox::TextWidth(GlyphFace* glyphs, const std::string& text) const {
    int widthSoFar = 0;
    for (const char c : text) {
        GlyphExtent extent{};
        if (MeasureGlyph(glyphs, static_cast<unsigned char>(c), &extent)) widthSoFar += extent.cx;
    }
    return widthSoFar;
}

void DrawnMessageBox::DrawText(GlyphFace* glyphs, const std::string& text, int x, int y,
                               std::uint32_t ink, std::uint32_t* pixels) const {
    // The glyph layer paints white on black: rasterise the line into a grey
    // coverage canvas (with room for ink that spills out of the outer cells),
    // then lay the ink over whatever the box shows there.
    GlyphExtent cell{};
    // The 'M' cell gives the line height; without it nothing is drawn. The canvas has a cell
    // height of spare room on each side, and only its first byte per pixel is read as coverage.
    if (!MeasureGlyph(glyphs, 'M', &cell)) return;
    const int spill = cell.cy;
    const int canvasWidth = TextWidth(glyphs, text) + 2 * spill;
    const int canvasHeight = cell.cy;
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(canvasWidth) * canvasHeight * 4);
    int pen = spill;
    for (const char c : text) {
        GlyphExtent extent{};
        const auto character = static_cast<unsigned char>(c);
        if (!MeasureGlyph(glyphs, character, &extent)) continue;
        RasteriseGlyph(glyphs, character, canvas.data(), canvasWidth, canvasHeight, pen, 0);
        pen += extent.cx;
    }
    for (int row = 0; row < canvasHeight; ++row) {
        const int boxRow = y + row;
        // Clipped to the box itself, since the buffer's stride is the box width.
        if (boxRow < 0 || boxRow >= height) continue;
        for (int column = 0; column < canvasWidth; ++column) {
            const int boxColumn = x - spill + column;
            if (boxColumn < 0 || boxColumn >= width) continue;
            const unsigned coverage =
                canvas[(static_cast<std::size_t>(row) * canvasWidth + column) * 4];
            if (coverage == 0) continue;
            std::uint32_t& pixel = pixels[static_cast<std::size_t>(boxRow) * width + boxColumn];
            pixel = Mix(pixel, ink, coverage);
        }
    }
}

// focused and pressed are button indices; -1 matches none, so nothing is framed in the accent
// colour or sunken.
void DrawnMessageBox::Paint(int focused, int pressed, std::uint32_t* pixels) const {
    Fill(pixels, width, {0, 0, width, bandTop}, PageColour);
    Fill(pixels, width, {0, bandTop, width, height - bandTop}, BandColour);
    Fill(pixels, width, {0, bandTop, width, 1}, BandEdgeColour);

    // The icon: an anti-aliased disc with a question or exclamation mark.
    const std::uint32_t discColour = icon == BoxIcon::Question ? QuestionColour : WarningColour;
    // Coverage is how far the pixel centre lies inside the circle plus half a pixel: a centre
    // exactly 16 from the middle gives 0.5, so coverage 128.
    const float radius = IconSize * 0.5f;
    for (int row = 0; row < IconSize; ++row) {
        for (int column = 0; column < IconSize; ++column) {
            const float dx = static_cast<float>(column) + 0.5f - radius;
            const float dy = static_cast<float>(row) + 0.5f - radius;
            const float inside =
                std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            if (inside <= 0.0f) continue;
            std::uint32_t& pixel =
                pixels[static_cast<std::size_t>(iconRect.y + row) * width + iconRect.x + column];
            pixel = Mix(pixel, discColour, static_cast<unsigned>(std::lround(inside * 255.0f)));
        }
    }
    const std::string mark = icon == BoxIcon::Question ? "?" : "!";
    // The mark is centred by its measured width and by the icon face's cell height.
    DrawText(iconFace, mark, iconRect.x + (IconSize - TextWidth(iconFace, mark)) / 2,
             iconRect.y + (IconSize - IconGlyphCellHeight) / 2, IconInkColour, pixels);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawText(textFace, lines[i], textRect.x, textRect.y + static_cast<int>(i) * TextCellHeight,
                 TextColour, pixels);
    }

    for (int i = 0; i < ButtonCount(); ++i) {
        const BoxRect& rect = buttons[i].rect;
        Fill(pixels, width, rect, i == pressed ? ButtonPressedColour : ButtonFaceColour);
        if (i == focused) {
            Frame(pixels, width, rect, 2, FocusColour);
        } else {
            Frame(pixels, width, rect, 1, ButtonEdgeColour);
        }
        // A pressed button's label moves one pixel right and down to look sunken.
        const int sink = i == pressed ? 1 : 0;
        DrawText(textFace, buttons[i].label,
                 rect.x + (rect.width - TextWidth(textFace, buttons[i].label)) / 2 + sink,
                 rect.y + (rect.height - TextCellHeight) / 2 + sink, TextColour, pixels);
    }
}
