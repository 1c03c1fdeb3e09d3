#include "render/bitmap_font.h"

#include <GL/gl.h>

#include <climits>
#include <cmath>

#include "app/screen_size.h"
#include "platform/gl/glu_subset.h"

namespace {
constexpr std::uint32_t InitialTextureSize = 128;
constexpr unsigned char FirstCharacter = 32;
constexpr unsigned char LastCharacter = 126;
constexpr unsigned char LastDrawnCode = 127;

// The glyph layer seen through the canvas Layout works on: measuring only,
// until an atlas image is attached for the render pass.
class FaceCanvas final : public GlyphCanvas {
public:
    explicit FaceCanvas(GlyphFace* face) : face(face) {}

    void Attach(std::uint8_t* atlas, std::uint32_t atlasWidth, std::uint32_t atlasHeight) {
        pixels = atlas;
        width = static_cast<int>(atlasWidth);
        height = static_cast<int>(atlasHeight);
    }

    bool Measure(unsigned char character, GlyphExtent& extent) override {
        return MeasureGlyph(face, character, &extent);
    }

    bool Paint(unsigned char character, std::uint32_t x, std::uint32_t y) override {
        if (!pixels) return false;
        return RasteriseGlyph(face, character, pixels, width, height, static_cast<int>(x),
                              static_cast<int>(y));
    }

private:
    GlyphFace* face;
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// With no current context every GL call is a no-op that answers 0, so a
// missing version string means there is nothing to upload a texture to.
bool ContextIsCurrent() {
    return glGetString(GL_VERSION) != nullptr;
}
}  // namespace

BitmapFont::BitmapFont(const std::string& faceName, std::uint32_t height, bool bold, bool italic)
    : textureWidth(InitialTextureSize),
      textureHeight(InitialTextureSize),
      glyphGap(0),
      texture(0),
      height(height),
      faceName(faceName),
      bold(bold),
      italic(italic) {}

int BitmapFont::Layout(GlyphCanvas& canvas, bool measureOnly) {
    GlyphExtent extent{};
    if (!canvas.Measure('x', extent) || extent.cy < 0) return LayoutFailed;
    // The product in single precision: a cell of 50 gives 15.000001 and a gap of 16.
    glyphGap = static_cast<std::uint32_t>(std::ceil(static_cast<float>(extent.cy) * 0.3f));

    std::uint32_t x = glyphGap;
    std::uint32_t y = 0;
    for (unsigned character = FirstCharacter; character <= LastCharacter; ++character) {
        const auto code = static_cast<unsigned char>(character);
        if (!canvas.Measure(code, extent) || extent.cx < 0 || extent.cy < 0) return LayoutFailed;
        const auto cx = static_cast<std::uint32_t>(extent.cx);
        const auto cy = static_cast<std::uint32_t>(extent.cy);

        if (x + cx + glyphGap > textureWidth) {
            x = glyphGap;
            y = y + cy + 1;
            // A glyph wider than a whole row would spill off the atlas's side.
            if (x + cx + glyphGap > textureWidth) return LayoutTooSmall;
        }
        if (y + cy > textureHeight) return LayoutTooSmall;

        if (!measureOnly) {
            if (!canvas.Paint(code, x, y)) return LayoutFailed;
            const auto atlasWidth = static_cast<float>(textureWidth);
            const auto atlasHeight = static_cast<float>(textureHeight);
            glyphs[code - FirstCharacter] = GlyphRect{
                static_cast<float>(x) / atlasWidth, static_cast<float>(y) / atlasHeight,
                static_cast<float>(x + cx) / atlasWidth, static_cast<float>(y + cy) / atlasHeight};
        }
        x = x + cx + 2 * glyphGap;
    }
    return LayoutPlaced;
}

int BitmapFont::FitAtlas(GlyphCanvas& canvas) {
    int result = Layout(canvas, true);
    while (result == LayoutTooSmall) {
        if (textureWidth >= MaxTextureSize || textureHeight >= MaxTextureSize) break;
        textureWidth *= 2;
        textureHeight *= 2;
        result = Layout(canvas, true);
    }
    return result;
}

bool BitmapFont::BuildAtlas(std::vector<std::uint8_t>& pixels) {
    if (height > static_cast<std::uint32_t>(INT_MAX)) return false;
    GlyphFace* face = CreateGlyphFace(faceName.c_str(), static_cast<int>(height), bold, italic);
    if (!face) return false;

    FaceCanvas canvas(face);
    int result = FitAtlas(canvas);
    if (result == LayoutPlaced) {
        // Black wherever no glyph cell is painted.
        pixels.assign(static_cast<std::size_t>(textureWidth) * textureHeight * 4, 0);
        canvas.Attach(pixels.data(), textureWidth, textureHeight);
        result = Layout(canvas, false);
    }
    DestroyGlyphFace(face);
    return result == LayoutPlaced;
}

bool BitmapFont::Build() {
    if (!ContextIsCurrent()) return false;
    std::vector<std::uint8_t> pixels;
    if (!BuildAtlas(pixels)) return false;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // The bytes go up as they lie (blue, green, red, 0) declared as RGBA: the
    // text is grey, so the swap of red and blue changes nothing, and Draw
    // never reads the alpha.
    const GLint status = GluBuild2DMipmaps(GL_TEXTURE_2D, 4, static_cast<GLint>(textureWidth),
                                           static_cast<GLint>(textureHeight), GL_RGBA,
                                           GL_UNSIGNED_BYTE, pixels.data());
    if (status != 0) {
        glDeleteTextures(1, &name);
        return false;
    }
    texture = name;
    return true;
}

float BitmapFont::GlyphWidth(unsigned char code) const {
    if (code < FirstCharacter || code > LastDrawnCode) return 0.0f;
    const GlyphRect& g = glyphs[code - FirstCharacter];
    return static_cast<float>(textureWidth) * (g.s1 - g.s0);
}

float BitmapFont::DrawGlyph(unsigned char code, float x, float y) {
    if (code < FirstCharacter || code > LastDrawnCode) return 0.0f;
    const GlyphRect& g = glyphs[code - FirstCharacter];
    const float w = GlyphWidth(code);
    const float h = static_cast<float>(textureHeight) * (g.t1 - g.t0);
    // The quad's bottom edge takes the glyph's bottom row, so the text stands
    // upright in the y-up projection.
    glTexCoord2f(g.s0, g.t1);
    glVertex2f(x, y);
    glTexCoord2f(g.s1, g.t1);
    glVertex2f(x + w, y);
    glTexCoord2f(g.s1, g.t0);
    glVertex2f(x + w, y + h);
    glTexCoord2f(g.s0, g.t0);
    glVertex2f(x, y + h);
    return w;
}

void BitmapFont::Draw(const char* text, float x, float y) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    GluOrtho2D(0.0, static_cast<GLdouble>(ScreenWidth()), 0.0,
               static_cast<GLdouble>(ScreenHeight()));
    // The model-view matrix is the identity the cube draw leaves behind.
    glMatrixMode(GL_MODELVIEW);

    // Each text pixel adds its colour times itself: grey anti-aliasing fades
    // into the picture underneath, and black adds nothing.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Texture 0 is incomplete, which turns texturing off: its quads would be
    // plain white boxes, so a font that failed to build draws nothing.
    if (texture != 0 && text) {
        glBegin(GL_QUADS);
        WalkText(text, x, y, [this](unsigned char code, float penX, float penY) {
            return DrawGlyph(code, penX, penY);
        });
        glEnd();
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}
