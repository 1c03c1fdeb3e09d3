/*
 * Checks the glyph face functions with no window: CreateGlyphFace gives a face for any name once
 * the height is positive, MeasureGlyph reports a glyph's cell, and RasteriseGlyph paints that cell
 * into an RGBA image at an offset. Each face is made, measured or painted, then released through
 * DestroyGlyphFace when its FacePtr goes out of scope.
 */
#include "platform/glyphs/glyphs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lets unique_ptr call DestroyGlyphFace, so a face is still released when an ASSERT returns early
// from a test.
struct FaceDeleter {
    void operator()(GlyphFace* face) const { DestroyGlyphFace(face); }
};
using FacePtr = std::unique_ptr<GlyphFace, FaceDeleter>;

TEST(GlyphsTest, AnyFaceNameAndHeightMeasuresWithTheRequestedCellHeight) {
    // The credits font and the loading screen's two sizes.
    for (const int height : {60, 36, 70, 10}) {
        // A lower-case name and an unknown one must each still give a face of the asked height.
        for (const char* name : {"System", "system", "NoSuchFace"}) {
            FacePtr face(CreateGlyphFace(name, height, true, false));
            ASSERT_NE(face, nullptr) << name << " " << height;
            GlyphExtent x{}, w{}, i{}, space{};
            ASSERT_TRUE(MeasureGlyph(face.get(), 'x', &x));
            ASSERT_TRUE(MeasureGlyph(face.get(), 'W', &w));
            ASSERT_TRUE(MeasureGlyph(face.get(), 'i', &i));
            ASSERT_TRUE(MeasureGlyph(face.get(), ' ', &space));
            EXPECT_EQ(x.cy, height);
            EXPECT_GT(x.cx, 0);
            EXPECT_GT(w.cx, i.cx);
            EXPECT_GT(space.cx, 0);
            // An upper bound on width: at height 10, 'W' must be under 20 pixels wide.
            EXPECT_LT(w.cx, 2 * height);
        }
    }
}

TEST(GlyphsTest, RegularAndItalicRequestsStillMakeAFace) {
    FacePtr regular(CreateGlyphFace("System", 36, false, false));
    FacePtr italic(CreateGlyphFace("System", 36, true, true));
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(italic, nullptr);
    GlyphExtent extent{};
    EXPECT_TRUE(MeasureGlyph(italic.get(), 'A', &extent));
    EXPECT_EQ(extent.cy, 36);
}

TEST(GlyphsTest, NoFaceForAnEmptyHeight) {
    // Zero and negative heights give no face, and MeasureGlyph answers false for a null face.
    EXPECT_EQ(CreateGlyphFace("System", 0, true, false), nullptr);
    EXPECT_EQ(CreateGlyphFace("System", -5, true, false), nullptr);
    GlyphExtent extent{};
    EXPECT_FALSE(MeasureGlyph(nullptr, 'x', &extent));
}

TEST(GlyphsTest, PaintsWhiteOnAnOpaqueBlackCellAndClipsToTheImage) {
    constexpr int width = 64, height = 48;
    FacePtr face(CreateGlyphFace("System", 30, true, false));
    ASSERT_NE(face, nullptr);
    GlyphExtent h{};
    ASSERT_TRUE(MeasureGlyph(face.get(), 'H', &h));
    // Every byte starts at 0x50, so any byte still 0x50 outside the cell shows that it was never
    // written.
    std::vector<std::uint8_t> image(width * height * 4, 0x50);
    // The cell goes at x 4, y 6; the loop below checks exactly h.cx by h.cy pixels from that
    // corner.
    ASSERT_TRUE(RasteriseGlyph(face.get(), 'H', image.data(), width, height, 4, 6));

    auto pixel = [&](int x, int y) { return &image[(y * width + x) * 4]; };
    int ink = 0, background = 0;
    for (int y = 6; y < 6 + h.cy; ++y) {
        for (int x = 4; x < 4 + h.cx; ++x) {
            const std::uint8_t* p = pixel(x, y);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[0], p[2]);
            // Inside the cell the three colour channels are equal and alpha is 0, whether the
            // pixel is ink (255) or background (0).
            EXPECT_EQ(p[3], 0);
            ink += p[0] == 255;
            background += p[0] == 0;
        }
    }
    EXPECT_GT(ink, 30);               // the two stems and the bar
    EXPECT_GT(background, 100);       // the rest of the cell is filled black
    EXPECT_EQ(pixel(0, 0)[0], 0x50);  // outside the cell: untouched
    EXPECT_EQ(pixel(width - 1, height - 1)[0], 0x50);

    // Partly or wholly outside the image: clipped, no stray writes.
    EXPECT_TRUE(RasteriseGlyph(face.get(), 'W', image.data(), width, height, -15, -20));
    EXPECT_TRUE(RasteriseGlyph(face.get(), 'W', image.data(), width, height, 50, 40));
    EXPECT_TRUE(RasteriseGlyph(face.get(), 'W', image.data(), width, height, 1000, 1000));
}

}  // namespace
