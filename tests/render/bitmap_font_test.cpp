/*
 * Tests the bitmap font's atlas layout, text walk and atlas building. FakeCanvas stands in for the
 * glyph source: every character shares one cell height, takes its width from a supplied function,
 * and can be made to fail on one chosen code. Each Paint call is recorded with its position.
 * SizedFont pins the texture size so Layout can be probed at one size, while FitAtlas is tested
 * from the constructor's 128 by 128 start. Layout(canvas, true) only measures, and Layout(canvas,
 * false) also paints. Later tests read back the glyph rectangles and positions that a painted
 * layout produces.
 */
#include "render/bitmap_font.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/png_writer.h"

namespace {

// A glyph source with chosen extents that records where glyphs are painted.
class FakeCanvas final : public GlyphCanvas {
public:
    FakeCanvas(int cellHeight, std::function<int(unsigned char)> width)
        : cellHeight(cellHeight), width(std::move(width)) {}

    // Width comes from the supplied function; every character gets the same cell height.
    bool Measure(unsigned char character, GlyphExtent& extent) override {
        if (character == failMeasureOf) return false;
        extent = GlyphExtent{width(character), cellHeight};
        return true;
    }
    bool Paint(unsigned char character, std::uint32_t x, std::uint32_t y) override {
        if (character == failPaintOf) return false;
        painted.push_back({character, x, y});
        return true;
    }

    struct Placed {
        unsigned char character;
        std::uint32_t x, y;
    };
    std::vector<Placed> painted;
    // Both fields are ints starting at -1, which no unsigned char equals, so nothing fails until a
    // test sets a code.
    int failMeasureOf = -1;
    int failPaintOf = -1;

private:
    int cellHeight;
    std::function<int(unsigned char)> width;
};

// Overrides the texture size after construction, so Layout runs at exactly this size with no
// doubling.
BitmapFont SizedFont(std::uint32_t width, std::uint32_t height) {
    BitmapFont font("System", 60, true, false);
    font.textureWidth = width;
    font.textureHeight = height;
    return font;
}

TEST(BitmapFontTest, StartsAt128WithNothingBuilt) {
    const BitmapFont font("System", 60, true, false);
    EXPECT_EQ(font.textureWidth, 128u);
    EXPECT_EQ(font.textureHeight, 128u);
    EXPECT_EQ(font.glyphGap, 0u);
    EXPECT_EQ(font.texture, 0u);
    EXPECT_EQ(font.height, 60u);
}

TEST(BitmapFontTest, GapIsTheSinglePrecisionCeilingOfThirtyPercent) {
    struct Case {
        int cy;
        std::uint32_t gap;
    };
    // The cases show the rounding: 60 gives exactly 18, but 50 gives 16 rather than 15, because
    // 0.3 times 50 in float lands just above 15 before the ceiling.
    for (const Case c : {Case{60, 18}, Case{50, 16}, Case{10, 3}, Case{0, 0}}) {
        BitmapFont font = SizedFont(8192, 8192);
        FakeCanvas canvas(c.cy, [](unsigned char) { return 4; });
        EXPECT_EQ(font.Layout(canvas, true), BitmapFont::LayoutPlaced);
        EXPECT_EQ(font.glyphGap, c.gap) << c.cy;
    }
}

TEST(BitmapFontTest, GlyphThatFitsExactlyStaysInItsRowAndOneMorePixelWraps) {
    // Cell height 10: gap 3. Space is 1 wide at x = 3; '!' starts at x = 10.
    for (const int extra : {0, 1}) {
        BitmapFont font = SizedFont(128, 4096);
        // With extra 0, '!' spans x 10 to 125, leaving exactly the 3-pixel gap before the
        // 128-pixel edge. One more pixel would overrun it, so the glyph moves to the next row at x
        // 3, y 11.
        const int bang = 128 - 10 - 3 + extra;
        FakeCanvas canvas(10, [&](unsigned char c) { return c == '!' ? bang : 1; });
        ASSERT_EQ(font.Layout(canvas, false), BitmapFont::LayoutPlaced);
        ASSERT_GE(canvas.painted.size(), 2u);
        EXPECT_EQ(canvas.painted[1].character, '!');
        EXPECT_EQ(canvas.painted[1].x, extra ? 3u : 10u) << extra;
        EXPECT_EQ(canvas.painted[1].y, extra ? 11u : 0u) << extra;
        // Rectangles are indexed by code minus 32 and hold texel positions divided by the texture
        // size. t1 is t0 plus the 10-pixel cell height.
        const BitmapFont::GlyphRect& r = font.glyphs['!' - 32];
        EXPECT_EQ(r.s0, (extra ? 3.0f : 10.0f) / 128.0f);
        EXPECT_EQ(r.t0, (extra ? 11.0f : 0.0f) / 4096.0f);
        EXPECT_EQ(r.s1, (extra ? 3.0f + bang : 10.0f + bang) / 128.0f);
        EXPECT_EQ(r.t1, (extra ? 21.0f : 10.0f) / 4096.0f);
    }
}

TEST(BitmapFontTest, RowEndingExactlyOnTheBottomFitsAndOnePixelLessDoesNot) {
    auto width = [](unsigned char c) { return 5 + c % 11; };
    BitmapFont tall = SizedFont(128, 8192);
    FakeCanvas probe(20, width);
    ASSERT_EQ(tall.Layout(probe, false), BitmapFont::LayoutPlaced);
    // A probe in a tall atlas finds the last row's top; adding the 20-pixel cell gives the height
    // that fits exactly.
    const std::uint32_t lastRowBottom = probe.painted.back().y + 20;

    BitmapFont exact = SizedFont(128, lastRowBottom);
    FakeCanvas canvas(20, width);
    EXPECT_EQ(exact.Layout(canvas, true), BitmapFont::LayoutPlaced);
    EXPECT_TRUE(canvas.painted.empty());  // measuring paints nothing
    BitmapFont short_ = SizedFont(128, lastRowBottom - 1);
    // The layout fails only because it is one pixel short. The canvas is reused because measuring
    // left it empty.
    EXPECT_EQ(short_.Layout(canvas, true), BitmapFont::LayoutTooSmall);
}

TEST(BitmapFontTest, AtlasDoublesSquareUntilEveryGlyphFits) {
    auto width = [](unsigned char c) { return 20 + c % 23; };
    BitmapFont font("System", 60, true, false);
    FakeCanvas canvas(60, width);
    EXPECT_EQ(font.FitAtlas(canvas), BitmapFont::LayoutPlaced);
    EXPECT_EQ(font.textureWidth, font.textureHeight);
    // FitAtlas doubles both sides together from 128. These glyphs overflow 512, as the check below
    // confirms, so 1024 is the smallest fit.
    EXPECT_EQ(font.textureWidth, 1024u);
    BitmapFont half = SizedFont(512, 512);
    EXPECT_EQ(half.Layout(canvas, true), BitmapFont::LayoutTooSmall);
}

TEST(BitmapFontTest, GlyphWiderThanARowDoublesRatherThanSpillingOffTheSide) {
    BitmapFont font("System", 60, true, false);
    FakeCanvas canvas(10, [](unsigned char c) { return c == 'W' ? 200 : 4; });
    EXPECT_EQ(font.FitAtlas(canvas), BitmapFont::LayoutPlaced);
    // The area of these glyphs would fit at 128, but one 200-pixel glyph cannot fit a 128-pixel
    // row, so the width doubles to 256.
    EXPECT_EQ(font.textureWidth, 256u);
    ASSERT_EQ(font.Layout(canvas, false), BitmapFont::LayoutPlaced);
    EXPECT_LE(font.glyphs['W' - 32].s1, 1.0f);
}

TEST(BitmapFontTest, AnAtlasThatCannotFitStopsDoublingAndFails) {
    BitmapFont font("System", 60, true, false);
    FakeCanvas canvas(100000, [](unsigned char) { return 1; });
    EXPECT_EQ(font.FitAtlas(canvas), BitmapFont::LayoutTooSmall);
    // A 100000-pixel cell never fits, so doubling stops at the maximum size and the result is
    // TooSmall.
    EXPECT_EQ(font.textureWidth, BitmapFont::MaxTextureSize);
}

TEST(BitmapFontTest, FailedMeasureOrPaintFailsTheLayout) {
    BitmapFont font = SizedFont(4096, 4096);
    FakeCanvas noX(10, [](unsigned char) { return 4; });
    noX.failMeasureOf = 'x';
    EXPECT_EQ(font.Layout(noX, true), BitmapFont::LayoutFailed);
    FakeCanvas noTilde(10, [](unsigned char) { return 4; });
    noTilde.failMeasureOf = '~';
    // A failed measure of '~' fails the layout just as a failed measure of 'x' does.
    EXPECT_EQ(font.Layout(noTilde, true), BitmapFont::LayoutFailed);
    FakeCanvas badPaint(10, [](unsigned char) { return 4; });
    badPaint.failPaintOf = 'A';
    // A paint failure shows only when painting, because the measuring pass never calls Paint.
    EXPECT_EQ(font.Layout(badPaint, true), BitmapFont::LayoutPlaced);
    EXPECT_EQ(font.Layout(badPaint, false), BitmapFont::LayoutFailed);
}

TEST(BitmapFontTest, SpaceLineFeedDeleteAndHighBytesInTheTextWalk) {
    BitmapFont font = SizedFont(128, 128);
    FakeCanvas canvas(10, [](unsigned char c) { return c == 'A' ? 7 : 5; });
    ASSERT_EQ(font.Layout(canvas, false), BitmapFont::LayoutPlaced);  // gap 3, height 60
    struct Drawn {
        unsigned char code;
        float x, y;
    };
    auto walk = [&](const std::string& text) {
        std::vector<Drawn> drawn;
        // The callback returns each glyph's advance, which the walk adds to x.
        font.WalkText(text.c_str(), 100.0f, 500.0f, [&](unsigned char code, float x, float y) {
            drawn.push_back({code, x, y});
            return font.GlyphWidth(code);
        });
        return drawn;
    };

    auto spaced = walk("A B");
    ASSERT_EQ(spaced.size(), 2u);
    EXPECT_EQ(spaced[0].x, 100.0f);
    // The walk puts the cell's top at 500 minus the font height of 60.
    EXPECT_EQ(spaced[0].y, 440.0f);  // the cell hangs below the given top edge
    // The space is never passed to the callback; 'B' lands 3 pixels past the end of A's 7-pixel
    // width.
    EXPECT_EQ(spaced[1].x, 100.0f + 7.0f + 3.0f);

    auto lines = walk("A\nB");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].x, 100.0f);
    // A line feed returns x to 100 and drops y by one 60-pixel line.
    EXPECT_EQ(lines[1].y, 380.0f);

    // 127 has an empty cell: drawn with no size, no advance. Tabs and bytes
    // from 128 up are skipped without a trace.
    auto odd = walk(
        "A\x7f\t\x80\xff"
        "B");
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_EQ(odd[1].code, 127);
    EXPECT_EQ(font.GlyphWidth(127), 0.0f);
    EXPECT_EQ(odd[2].code, 'B');
    // 'B' sits at 100 plus A's 7, so 127, the tab and the high bytes all added nothing.
    EXPECT_EQ(odd[2].x, 107.0f);

    EXPECT_TRUE(walk("").empty());
}

// BuildAtlas fills a buffer on the processor with 4 bytes per texel. The gap and size match the
// 60-high cases above.
TEST(BitmapFontTest, EmbeddedFaceBuildsItsAtlasOnTheProcessor) {
    BitmapFont font("System", 60, true, false);
    std::vector<std::uint8_t> atlas;
    ASSERT_TRUE(font.BuildAtlas(atlas));
    EXPECT_EQ(font.glyphGap, 18u);
    EXPECT_EQ(font.textureWidth, font.textureHeight);
    EXPECT_EQ(font.textureWidth, 1024u);
    ASSERT_EQ(atlas.size(), 1024u * 1024u * 4u);
    std::vector<std::uint8_t> opaque = atlas;  // the atlas's own alpha is 0
    // Alpha is forced to 255 in a copy only, so the PNG shows the glyphs while the checks still
    // read the real bytes.
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    WritePng(std::string(TESSEL_TEST_OUTPUT_DIR) + "/font_atlas_system_60.png", 1024, 1024, opaque);

    // Every printable glyph has ink inside its own cell; the space has none.
    auto inkIn = [&](const BitmapFont::GlyphRect& r) {
        int ink = 0;
        // Texture coordinates are scaled back to pixels by the 1024-pixel atlas side.
        const int x0 = static_cast<int>(r.s0 * 1024), x1 = static_cast<int>(r.s1 * 1024);
        const int y0 = static_cast<int>(r.t0 * 1024), y1 = static_cast<int>(r.t1 * 1024);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) ink += atlas[(y * 1024 + x) * 4] > 128;
        return ink;
    };
    for (int code = 33; code <= 126; ++code) EXPECT_GT(inkIn(font.glyphs[code - 32]), 0) << code;
    EXPECT_EQ(inkIn(font.glyphs[0]), 0);
    EXPECT_GT(inkIn(font.glyphs['M' - 32]), inkIn(font.glyphs['.' - 32]));
    // Code 127 sits at index 95, and its zero s1 marks an empty cell.
    EXPECT_EQ(font.glyphs[95].s1, 0.0f);  // 127 has no cell

    // Grey text: the three colour bytes agree and the fourth stays 0.
    for (std::size_t i = 0; i < atlas.size(); i += 4) {
        ASSERT_EQ(atlas[i], atlas[i + 1]);
        ASSERT_EQ(atlas[i], atlas[i + 2]);
        ASSERT_EQ(atlas[i + 3], 0);
    }
}

TEST(BitmapFontTest, BuildWithoutAContextFailsQuietly) {
    BitmapFont font("System", 60, true, false);
    // Without a GL context, Build returns false and the texture name stays 0.
    EXPECT_FALSE(font.Build());
    EXPECT_EQ(font.texture, 0u);
}

}  // namespace
