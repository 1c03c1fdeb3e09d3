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

const LoadingLayout& NominalLayout(int screenHeight) {
    return LayoutHeightFor(screenHeight) == 1080 ? Layout1080 : Layout720;
}

Point Scaled(Point p, int screenHeight) {
    return Point{ScaleLayoutPixels(p.x, screenHeight), ScaleLayoutPixels(p.y, screenHeight)};
}

Rect Scaled(Rect r, int screenHeight) {
    return Rect{ScaleLayoutPixels(r.left, screenHeight), ScaleLayoutPixels(r.top, screenHeight),
                ScaleLayoutPixels(r.right, screenHeight),
                ScaleLayoutPixels(r.bottom, screenHeight)};
}

// Every rectangle is outlined in black, the pen the screen never changes (one
// pixel of the layout), and filled with the brush inside the outline.
void DrawRectangle(const Brush& brush, const Rect& r, int pen) {
    glColor3ub(brush.red, brush.green, brush.blue);
    glRecti(r.left, r.top, r.right, r.bottom);
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
    glColor3ub(0, 0, 0);
    glRecti(r.left, r.top, r.right, r.top + pen);
    glRecti(r.left, r.bottom - pen, r.right, r.bottom);
    glRecti(r.left, r.top, r.left + pen, r.bottom);
    glRecti(r.right - pen, r.top, r.right, r.bottom);
}

// The faces at the heights they were made for, so that a window of another
// size makes them anew at its own.
int fontsScreenHeight = 0;
constexpr int SmallFontHeight = 36;
constexpr int LargeFontHeight = 70;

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
    // A window larger than the screen: its bars black, as the show leaves them.
    if (ScreenOriginX() != 0 || ScreenOriginY() != 0) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GluOrtho2D(0.0, width, height, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(ScreenOriginX(), ScreenOriginY(), width, height);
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
    // Made once per screen height and kept: a second window set-up at the
    // same size (the tests make many) reuses them.
    const int screenHeight = ScreenHeight();
    if (smallFont && largeFont && fontsScreenHeight == screenHeight) return;
    DestroyGlyphFace(smallFont);
    DestroyGlyphFace(largeFont);
    smallFont =
        CreateGlyphFace("system", ScaleLayoutPixels(SmallFontHeight, screenHeight), false, false);
    largeFont =
        CreateGlyphFace("system", ScaleLayoutPixels(LargeFontHeight, screenHeight), false, false);
    fontsScreenHeight = screenHeight;
}

int LoadingBarRight(int value, int screenWidth) {
    return 4 + (((value + 28) * screenWidth) >> 8);
}

int ScaledLoadingBarRight(int value, int screenHeight) {
    const int layoutHeight = LayoutHeightFor(screenHeight);
    const int layoutRight = LoadingBarRight(value, ScreenWidthFor(layoutHeight));
    return ScaleLayoutPixels(layoutRight, screenHeight);
}

void FormatLoadingText(int value, char (&text)[32]) {
    // The space flag puts a blank before the number: "Loading...  0".
    std::snprintf(text, sizeof text, "Loading... % i", value >> 1);
}

void DrawLoadingScreen(void* context, int value) {
    const int width = ScreenWidth();
    const int height = ScreenHeight();
    const LoadingLayout& layout = NominalLayout(height);
    // One pixel of the layout: 1 from 360 rows, 2 from 1620.
    const int pen = ScaleLayoutPixels(1, height);

    BeginPixelDrawing(width, height);

    DrawRectangle(blackBrush, Rect{0, 0, width, height}, pen);

    char text[32];
    FormatLoadingText(value, text);
    DrawText(smallFont, text, Scaled(layout.text, height));
    DrawText(largeFont, "Tessel", Scaled(layout.title, height));

    DrawRectangle(whiteBrush, Scaled(layout.frame, height), pen);
    DrawRectangle(blackBrush, Scaled(layout.inner, height), pen);
    Rect bar = Scaled(layout.bar, height);
    bar.right = ScaledLoadingBarRight(value, height);
    DrawRectangle(whiteBrush, bar, pen);

    EndPixelDrawing();

    if (context) PresentAppWindow(*static_cast<AppWindow*>(context));
}
