// ---------------------------------------------------------------------------
// Glyphs on GDI
// STANDS IN FOR: nothing; this is the GDI font, GetTextExtentPoint32A and
//   opaque white-on-black text the show was written for, one character at a
//   time.
// FACES: whatever GDI maps the face name to (the "System" face asks for a
//   scalable stand-in on current Windows). One recipe for every face:
//   CreateFontA with the height as the cell height, weight 700 for bold and
//   400 otherwise, DEFAULT_CHARSET, grey-level anti-aliasing
//   (ANTIALIASED_QUALITY), variable pitch. The loading screen's fonts were
//   made with weight "don't care" and ANSI_CHARSET; GDI maps both to the same
//   font for "System".
// LIMITATIONS: each character is drawn with ExtTextOutA into a 32-bit DIB
//   section the size of its cell and copied into the caller's image, so ink
//   that a glyph overhangs past its cell is cut off. The fourth byte of
//   every pixel is written 0.
// DEPENDENCIES: gdi32 (Windows 2000 or later).
// ---------------------------------------------------------------------------
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/glyphs/glyphs.h"

struct GlyphFace {
    HDC dc;  // memory device context with the font selected
    HFONT font;
    HGDIOBJ previousFont;
    HBITMAP cell;  // top-down 32-bit DIB section, re-made when a cell outgrows it
    HGDIOBJ previousBitmap;
    std::uint8_t* cellPixels;
    int cellWidth;
    int cellHeight;
};

namespace {

constexpr int Bold = FW_BOLD;       // 700
constexpr int Regular = FW_NORMAL;  // 400
constexpr int BytesPerPixel = 4;

bool EnsureCell(GlyphFace* face, int width, int height) {
    if (face->cell && width <= face->cellWidth && height <= face->cellHeight) return true;
    width = std::max(width, face->cellWidth);
    height = std::max(height, face->cellHeight);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: the first row in memory is the top row
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(face->dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap) return false;
    HGDIOBJ replaced = SelectObject(face->dc, bitmap);
    if (face->cell) {
        DeleteObject(face->cell);
    } else {
        face->previousBitmap = replaced;
    }
    face->cell = bitmap;
    face->cellPixels = static_cast<std::uint8_t*>(pixels);
    face->cellWidth = width;
    face->cellHeight = height;
    return true;
}

}  // namespace

GlyphFace* CreateGlyphFace(const char* faceName, int pixelHeight, bool bold, bool italic) {
    if (!faceName || pixelHeight <= 0) return nullptr;
    auto* face = new GlyphFace{};
    face->dc = CreateCompatibleDC(nullptr);
    face->font = CreateFontA(pixelHeight, 0, 0, 0, bold ? Bold : Regular, italic ? TRUE : FALSE,
                             FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_DONTCARE, faceName);
    if (!face->dc || !face->font) {
        DestroyGlyphFace(face);
        return nullptr;
    }
    SetMapMode(face->dc, MM_TEXT);
    face->previousFont = SelectObject(face->dc, face->font);
    SetTextColor(face->dc, RGB(255, 255, 255));
    SetBkColor(face->dc, RGB(0, 0, 0));
    SetTextAlign(face->dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    return face;
}

void DestroyGlyphFace(GlyphFace* face) {
    if (!face) return;
    if (face->dc) {
        if (face->previousBitmap) SelectObject(face->dc, face->previousBitmap);
        if (face->previousFont) SelectObject(face->dc, face->previousFont);
        DeleteDC(face->dc);
    }
    if (face->cell) DeleteObject(face->cell);
    if (face->font) DeleteObject(face->font);
    delete face;
}

bool MeasureGlyph(GlyphFace* face, unsigned char character, GlyphExtent* extent) {
    if (!face || !extent) return false;
    const char text = static_cast<char>(character);
    SIZE size{};
    if (!GetTextExtentPoint32A(face->dc, &text, 1, &size)) return false;
    extent->cx = size.cx;
    extent->cy = size.cy;
    return true;
}

bool RasteriseGlyph(GlyphFace* face, unsigned char character, std::uint8_t* pixels, int imageWidth,
                    int imageHeight, int x, int y) {
    GlyphExtent extent{};
    if (!MeasureGlyph(face, character, &extent)) return false;
    if (extent.cx <= 0 || extent.cy <= 0) return true;
    if (!EnsureCell(face, extent.cx, extent.cy)) return false;

    const char text = static_cast<char>(character);
    const RECT cell{0, 0, extent.cx, extent.cy};
    // Opaque: the cell's background is painted black with the character.
    if (!ExtTextOutA(face->dc, 0, 0, ETO_OPAQUE, &cell, &text, 1, nullptr)) return false;
    GdiFlush();  // the DIB's memory is read next

    const int left = std::max(0, x);
    const int right = std::min(imageWidth, x + extent.cx);
    const int top = std::max(0, y);
    const int bottom = std::min(imageHeight, y + extent.cy);
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t* from =
            face->cellPixels +
            (static_cast<std::size_t>(row - y) * face->cellWidth + (left - x)) * BytesPerPixel;
        std::uint8_t* to =
            pixels + (static_cast<std::size_t>(row) * imageWidth + left) * BytesPerPixel;
        for (int column = left; column < right;
             ++column, from += BytesPerPixel, to += BytesPerPixel) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 0;
        }
    }
    return true;
}
