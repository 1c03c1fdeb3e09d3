#include "app/loading_screen.h"

#include <GL/gl.h>
#include <GL/glext.h>  // not pulled in by every gl.h (mingw-w64 stops at 1.1)

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app_window.h"
#include "app/screen_size.h"
#include "platform/gl/glu_subset.h"
#include "platform/glyphs/glyphs.h"

Brush blackBrush;
Brush whiteBrush;
GlyphFace* smallFont = nullptr;
GlyphFace* largeFont = nullptr;

namespace {

// Rectangles exclude their right and bottom edges.
struct Rect {
    int left, top, right, bottom;
};

struct Point {
    int x, y;
};

struct LoadingLayout {
    Point text;
    Point title;
    Rect frame;
    Rect inner;
    Rect bar;  // right edge from the progress value
};

// clang-format off
constexpr LoadingLayout Layout720 {
    {317, 532}, {540, 435},
    {130, 612, 1150, 656}, {133, 615, 1147, 653}, {136, 618, 0, 650},
};
constexpr LoadingLayout Layout1080 {
    {637, 712}, {860, 615},
    {200, 936, 1720, 980}, {203, 939, 1717, 977}, {206, 942, 0, 974},
};
// clang-format on

const LoadingLayout& LayoutFor(int screenWidth) {
    return screenWidth == 1920 ? Layout1080 : Layout720;
}

// Every rectangle is outlined one pixel wide in black, the pen the screen
// never changes, and filled with the brush inside the outline.
void DrawRectangle(const Brush& brush, const Rect& r) {
    glColor3ub(brush.red, brush.green, brush.blue);
    glRecti(r.left, r.top, r.right, r.bottom);
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
    glColor3ub(0, 0, 0);
    glRecti(r.left, r.top, r.right, r.top + 1);
    glRecti(r.left, r.bottom - 1, r.right, r.bottom);
    glRecti(r.left, r.top, r.left + 1, r.bottom);
    glRecti(r.right - 1, r.top, r.right, r.bottom);
}

// White text on whatever lies below (no background of its own), placed by
// the top-left corner of its first character cell.
void DrawText(GlyphFace* face, const char* text, Point at) {
    if (!face) return;
    const int length = static_cast<int>(std::strlen(text));
    int width = 0;
    int height = 0;
    for (int i = 0; i < length; ++i) {
        GlyphExtent extent{};
        if (!MeasureGlyph(face, static_cast<unsigned char>(text[i]), &extent)) continue;
        width += extent.cx;
        height = std::max(height, extent.cy);
    }
    if (width <= 0 || height <= 0) return;

    // Each cell is painted on its own and merged by the brighter value, so a
    // character that reaches into its neighbour's cell is not cut off.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height);
    std::vector<std::uint8_t> cell;
    int penX = 0;
    for (int i = 0; i < length; ++i) {
        const auto character = static_cast<unsigned char>(text[i]);
        GlyphExtent extent{};
        if (!MeasureGlyph(face, character, &extent)) continue;
        cell.assign(static_cast<std::size_t>(width) * height * 4, 0);
        RasteriseGlyph(face, character, cell.data(), width, height, penX, 0);
        for (std::size_t p = 0; p < coverage.size(); ++p) {
            coverage[p] = std::max(coverage[p], cell[p * 4]);
        }
        penX += extent.cx;
    }

    std::vector<std::uint8_t> rgba(coverage.size() * 4);
    for (std::size_t p = 0; p < coverage.size(); ++p) {
        rgba[p * 4 + 0] = 255;
        rgba[p * 4 + 1] = 255;
        rgba[p * 4 + 2] = 255;
        rgba[p * 4 + 3] = coverage[p];
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3ub(255, 255, 255);
    const int right = at.x + width;
    const int bottom = at.y + height;
    glBegin(GL_QUADS);
    glTexCoord2i(0, 0);
    glVertex2i(at.x, at.y);
    glTexCoord2i(0, 1);
    glVertex2i(at.x, bottom);
    glTexCoord2i(1, 1);
    glVertex2i(right, bottom);
    glTexCoord2i(1, 0);
    glVertex2i(right, at.y);
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);

    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

// A pixel projection with the origin at the top-left; everything it changes
// is put back by EndPixelDrawing, since the cube renderer takes the
// perspective projection from the context after the first report.
void BeginPixelDrawing(int width, int height) {
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT |
                 GL_VIEWPORT_BIT | GL_TRANSFORM_BIT | GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GluOrtho2D(0.0, width, height, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void EndPixelDrawing() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

}  // namespace

void CreateLoadingScreenBrushesAndFonts() {
    blackBrush = Brush{0, 0, 0};
    whiteBrush = Brush{255, 255, 255};
    // Made once and kept for the process: a second window set-up (the tests
    // make many) reuses them instead of dropping the first ones.
    if (!smallFont) smallFont = CreateGlyphFace("system", 36, false, false);
    if (!largeFont) largeFont = CreateGlyphFace("system", 70, false, false);
}

int LoadingBarRight(int value, int screenWidth) {
    return 4 + (((value + 28) * screenWidth) >> 8);
}

void FormatLoadingText(int value, char (&text)[32]) {
    // The space flag puts a blank before the number: "Loading...  0".
    std::snprintf(text, sizeof text, "Loading... % i", value >> 1);
}

void DrawLoadingScreen(void* context, int value) {
    const int width = ScreenWidth();
    const int height = ScreenHeight();
    const LoadingLayout& layout = LayoutFor(width);

    BeginPixelDrawing(width, height);

    DrawRectangle(blackBrush, Rect{0, 0, width, height});

    char text[32];
    FormatLoadingText(value, text);
    DrawText(smallFont, text, layout.text);
    DrawText(largeFont, "Tessel", layout.title);

    DrawRectangle(whiteBrush, layout.frame);
    DrawRectangle(blackBrush, layout.inner);
    Rect bar = layout.bar;
    bar.right = LoadingBarRight(value, width);
    DrawRectangle(whiteBrush, bar);

    EndPixelDrawing();

    if (context) PresentAppWindow(*static_cast<AppWindow*>(context));
}
