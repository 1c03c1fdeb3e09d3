// ---------------------------------------------------------------------------
// Glyphs on FreeType
// STANDS IN FOR: the GDI font, GetTextExtentPoint32A and ExtTextOutA (opaque,
//   anti-aliased, white on black) of the original platform, for one
//   character at a time.
// FACES: every face name maps to the one face compiled into the program
//   (DejaVu Sans Bold, EmbeddedFont()); nothing is read from disk. The face
//   is bold already, as the "System" face the show asks for is, so a request
//   for bold changes nothing and a request for a regular weight still draws
//   bold (there is no lighter face to fall back on, and thinning an outline
//   looks worse than keeping it). Italic is an oblique shear of the outline.
// METRICS: like a GDI font made with a positive height, the requested pixel
//   height is the cell height, ascent plus descent, taken from the face's
//   Windows metrics (OS/2 usWinAscent/usWinDescent, the ones GDI uses), so a
//   measured extent is (hinted advance width, requested height).
// LIMITATIONS: 8-bit grey anti-aliasing, no sub-pixel rendering, no kerning
//   (single characters only).
// DEPENDENCIES: libfreetype (Debian libfreetype-dev), tessel_assets.
// ---------------------------------------------------------------------------
#include <ft2build.h>

#include "platform/glyphs/glyphs.h"
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

#include "assets/embedded_assets.h"

struct GlyphFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int cellHeight = 0;
    int ascent = 0;  // pixels from the top of the cell down to the baseline
};

namespace {
// tan(12 degrees) in 16.16: the slant of a synthetic italic.
constexpr FT_Fixed ObliqueShear = 0x0366A;

bool LoadGlyph(GlyphFace* face, unsigned char character, bool render) {
    const FT_Int32 flags = FT_LOAD_DEFAULT | (render ? FT_LOAD_RENDER : 0);
    return FT_Load_Char(face->face, character, flags) == 0;
}

int AdvanceWidth(const GlyphFace* face) {
    const FT_Pos advance = face->face->glyph->advance.x;  // 26.6
    return static_cast<int>((advance + 32) >> 6);
}

// The destination pixel gets the glyph's coverage over what is there, as GDI
// blends anti-aliased ink that spills out of the character's cell.
void BlendWhite(std::uint8_t* pixel, unsigned coverage) {
    for (int channel = 0; channel < 3; ++channel) {
        const unsigned under = pixel[channel];
        pixel[channel] =
            static_cast<std::uint8_t>(coverage + (under * (255 - coverage) + 127) / 255);
    }
}
}  // namespace

GlyphFace* CreateGlyphFace(const char* faceName, int pixelHeight, bool bold, bool italic) {
    (void)faceName;
    (void)bold;
    if (pixelHeight <= 0) return nullptr;

    auto* face = new GlyphFace;
    const std::span<const std::uint8_t> font = EmbeddedFont();
    if (FT_Init_FreeType(&face->library) != 0) {
        delete face;
        return nullptr;
    }
    if (FT_New_Memory_Face(face->library, font.data(), static_cast<FT_Long>(font.size()), 0,
                           &face->face) != 0) {
        DestroyGlyphFace(face);
        return nullptr;
    }

    long ascender = face->face->ascender;
    long descender = -static_cast<long>(face->face->descender);
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face->face, FT_SFNT_OS2))) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            ascender = os2->usWinAscent;
            descender = os2->usWinDescent;
        }
    }
    const long cellUnits = ascender + descender;
    if (cellUnits <= 0) {
        DestroyGlyphFace(face);
        return nullptr;
    }

    // The em size that makes ascent + descent come out at pixelHeight, in 26.6.
    const double emPixels = static_cast<double>(pixelHeight) * face->face->units_per_EM / cellUnits;
    const auto emSize = static_cast<FT_F26Dot6>(std::lround(emPixels * 64.0));
    if (FT_Set_Char_Size(face->face, 0, emSize, 72, 72) != 0) {
        DestroyGlyphFace(face);
        return nullptr;
    }
    face->cellHeight = pixelHeight;
    face->ascent =
        static_cast<int>(std::lround(static_cast<double>(pixelHeight) * ascender / cellUnits));

    if (italic) {
        FT_Matrix shear{0x10000, ObliqueShear, 0, 0x10000};
        FT_Set_Transform(face->face, &shear, nullptr);
    }
    return face;
}

void DestroyGlyphFace(GlyphFace* face) {
    if (!face) return;
    if (face->face) FT_Done_Face(face->face);
    if (face->library) FT_Done_FreeType(face->library);
    delete face;
}

bool MeasureGlyph(GlyphFace* face, unsigned char character, GlyphExtent* extent) {
    if (!face || !extent) return false;
    if (!LoadGlyph(face, character, false)) return false;
    extent->cx = AdvanceWidth(face);
    extent->cy = face->cellHeight;
    return true;
}

bool RasteriseGlyph(GlyphFace* face, unsigned char character, std::uint8_t* pixels, int imageWidth,
                    int imageHeight, int x, int y) {
    if (!face || !pixels || imageWidth <= 0 || imageHeight <= 0) return false;
    if (!LoadGlyph(face, character, true)) return false;
    const FT_GlyphSlot slot = face->face->glyph;

    // The opaque background: the character's whole cell turns black.
    const int cellRight = std::min(x + AdvanceWidth(face), imageWidth);
    const int cellBottom = std::min(y + face->cellHeight, imageHeight);
    for (int row = std::max(y, 0); row < cellBottom; ++row) {
        for (int column = std::max(x, 0); column < cellRight; ++column) {
            std::uint8_t* pixel =
                pixels + (static_cast<std::size_t>(row) * imageWidth + column) * 4;
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
        }
    }

    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return bitmap.rows == 0 || bitmap.width == 0;
    const int left = x + slot->bitmap_left;
    const int top = y + face->ascent - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int imageRow = top + static_cast<int>(row);
        if (imageRow < 0 || imageRow >= imageHeight) continue;
        const unsigned char* source =
            bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int imageColumn = left + static_cast<int>(column);
            if (imageColumn < 0 || imageColumn >= imageWidth) continue;
            const unsigned coverage = source[column];
            if (coverage == 0) continue;
            BlendWhite(pixels + (static_cast<std::size_t>(imageRow) * imageWidth + imageColumn) * 4,
                       coverage);
        }
    }
    return true;
}
