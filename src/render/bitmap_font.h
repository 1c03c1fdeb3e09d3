#pragma once
// Text as textured quads: the printable ASCII characters of one face are
// rasterised once into a square texture atlas (white on black, grey-level
// anti-aliasing), then drawn in a pixel projection of the screen with the
// origin at the bottom-left. Needs a current OpenGL context to build and draw.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/glyphs/glyphs.h"

// What the atlas layout needs from a rasteriser: the extent of one
// character, and painting it at a cell's top-left corner in the atlas.
class GlyphCanvas {
public:
    virtual bool Measure(unsigned char character, GlyphExtent& extent) = 0;
    virtual bool Paint(unsigned char character, std::uint32_t x, std::uint32_t y) = 0;

protected:
    ~GlyphCanvas() = default;
};

class BitmapFont {
public:
    // Texture rectangle of one character; t counts from the top of the atlas.
    struct GlyphRect {
        float s0, t0, s1, t1;
    };

    // What Layout reports.
    enum LayoutResult : int { LayoutFailed = 0, LayoutTooSmall = 1, LayoutPlaced = 2 };

    // Atlases stop doubling here: a face that needs more cannot be built.
    static constexpr std::uint32_t MaxTextureSize = 8192;

    BitmapFont(const std::string& faceName, std::uint32_t height, bool bold, bool italic);

    // Rasterises the atlas and creates the texture; false (and texture 0) when
    // the face cannot be made, a glyph fails, or no context is current.
    bool Build();

    // text: zero-terminated bytes; (x, y): top-left of the first line's cell, in
    // pixels, y up. Space advances by glyphGap, a line feed starts the next line
    // `height` lower, 33..127 draw their glyph, every other byte is skipped.
    // Without a texture nothing is drawn.
    void Draw(const char* text, float x, float y);

    // --- the steps of Build and Draw, open for tests ---

    // Steps 1-6 of Build on the CPU: the face, the atlas size (doubling), and
    // the rasterised atlas as top-down 32-bit pixels, black where no glyph is.
    bool BuildAtlas(std::vector<std::uint8_t>& pixels);

    // Doubles the square atlas from its current size until Layout places every
    // glyph; returns the last Layout result (LayoutTooSmall past MaxTextureSize).
    int FitAtlas(GlyphCanvas& canvas);

    // One pass over the characters 32..126 (see LayoutResult); the render pass
    // paints each glyph and fills `glyphs`.
    int Layout(GlyphCanvas& canvas, bool measureOnly);

    // Pixel width of a character's atlas cell.
    float GlyphWidth(unsigned char code) const;

    // Emits one glyph quad inside an open GL_QUADS list; returns its width.
    float DrawGlyph(unsigned char code, float x, float y);

    // The pen walk of Draw: place(code, penX, penY) for each glyph to draw,
    // advancing by what it returns.
    template <typename PlaceGlyph>
    void WalkText(const char* text, float x, float y, PlaceGlyph&& place) const {
        float penX = x;
        float penY = y - static_cast<float>(height);
        for (const char* cursor = text; *cursor != '\0'; ++cursor) {
            const auto code = static_cast<unsigned char>(*cursor);
            if (code == ' ') {
                penX += static_cast<float>(glyphGap);
            } else if (code == '\n') {
                penX = x;
                penY -= static_cast<float>(height);
            } else if (code >= 33 && code <= 127) {
                penX += place(code, penX, penY);
            }
        }
    }

    std::uint32_t textureWidth{};
    std::uint32_t textureHeight{};
    std::uint32_t glyphGap{};
    std::uint32_t texture{};
    std::uint32_t height{};
    std::string faceName;
    GlyphRect glyphs[96]{};  // characters 32..127; 127 stays empty
    bool bold{};
    bool italic{};
};
