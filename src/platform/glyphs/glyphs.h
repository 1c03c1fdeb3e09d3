#pragma once
// Measures and rasterises single characters of a font face, for the text the
// show draws (the loading screen, the credits atlas).

#include <cstdint>

struct GlyphFace;  // opaque: one face at one pixel height

// Every face name maps to the embedded face, which is bold whatever the
// request; italic slants it. pixelHeight (any height above 0) is the cell
// height, ascent + descent, in pixels. Returns nullptr on failure. A face
// belongs to one thread at a time.
GlyphFace* CreateGlyphFace(const char* faceName, int pixelHeight, bool bold, bool italic);
void DestroyGlyphFace(GlyphFace* face);

// The extent of the one-character string: cx = advance width, cy = cell height.
struct GlyphExtent {
    int cx;
    int cy;
};
bool MeasureGlyph(GlyphFace* face, unsigned char character, GlyphExtent* extent);

// Paints the character white on black, anti-aliased (grey levels in the three
// colour bytes, the fourth byte left 0), into a top-down 32-bit image of
// imageWidth x imageHeight pixels, with its cell's top-left at (x, y); the
// whole cell (extent cx x cy) is filled with black first. Clipped to the image.
bool RasteriseGlyph(GlyphFace* face, unsigned char character, std::uint8_t* pixels, int imageWidth,
                    int imageHeight, int x, int y);
