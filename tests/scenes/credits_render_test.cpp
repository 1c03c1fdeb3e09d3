// The credits text in the pixel projection: every line's text and where it
// stands, and that a font without a texture draws nothing at all.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "render/bitmap_font.h"
#include "render/cube_renderer.h"
#include "scenes/starfield_scene.h"

namespace {

bool IsBright(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}

bool IsLit(int r, int g, int b) {
    return (r | g | b) != 0;
}

class CreditsPicturesTest : public HeadlessGlTest {
protected:
    static void SetUpTestSuite() {
        HeadlessGlTest::SetUpTestSuite();
        scene = std::make_unique<StarfieldScene>();
        scene->Init();
    }
    static void TearDownTestSuite() {
        scene.reset();
        HeadlessGlTest::TearDownTestSuite();
    }

    // The credits alone over a black frame.
    static std::vector<std::uint8_t> CreditsAt(float scroll) {
        DrawCubes(0);
        scene->creditScroll = scroll;
        scene->DrawCredits();
        return Frame();
    }

    static std::unique_ptr<StarfieldScene> scene;
};

std::unique_ptr<StarfieldScene> CreditsPicturesTest::scene;

// Every line of the credits as the frame at a show time shows it. The scroll
// is -10 when the star field comes in at 100 s and rises 60 pixels a second.
// Line n's 60-pixel cell has its top edge at y = scroll - 100 n (y up), that
// is 720 - y rows from the top; it starts x = 30 sin(0.1 y) from the left,
// and the ink begins 18 pixels a leading space further on, plus the first
// glyph's bearing: line 0 at 111.5 s has y = 680, x = -26.9, and its 13
// spaces put "Tessel" at column 207, its T's ink at 208. Three show times
// before the fade at 133 s (which takes the credits away) have each line
// wholly on the screen: lines 0-6 at 111.5 s, 7-13 at 123.5 s, 12-17 at 132 s.
struct CreditLine {
    int line;
    const char* text;
    float showTime;
    int cellTop;            // rows from the top of the frame
    int inkLeft, inkRight;  // columns of the bright ink; -1 for a blank line
};

// clang-format off
const CreditLine CreditLines[] = {
    { 0, "             Tessel            ", 111.5f,  40, 208, 386},
    { 1, "    Made at Brightmoor 2011    ", 111.5f, 140, 107, 849},
    { 2, "                               ", 111.5f, 240,  -1,  -1},
    { 3, "                               ", 111.5f, 340,  -1,  -1},
    { 4, "          Programming:         ", 111.5f, 440, 193, 600},
    { 5, "          mintLantern          ", 111.5f, 540, 163, 514},
    { 6, "             Kelm              ", 111.5f, 640, 269, 405},
    { 7, "                               ", 123.5f,  20,  -1,  -1},
    { 8, "                               ", 123.5f, 120,  -1,  -1},
    { 9, "             Music:            ", 123.5f, 220, 231, 409},
    {10, "              Oru              ", 123.5f, 320, 278, 375},
    {11, "              Art:             ", 123.5f, 420, 224, 327},
    {12, "                               ", 123.5f, 520,  -1,  -1},
    {13, "                               ", 123.5f, 620,  -1,  -1},
    {14, "                               ", 132.0f, 210,  -1,  -1},
    {15, "                               ", 132.0f, 310,  -1,  -1},
    {16, "           What art...         ", 132.0f, 410, 188, 497},
    {17, "      you mean our cubes?      ", 132.0f, 510, 134, 750},
};
// clang-format on

TEST_F(CreditsPicturesTest, EveryLineShowsItsTextWhereTheScrollAndWobblePutIt) {
    ASSERT_NE(scene->font->texture, 0u);
    EXPECT_EQ(scene->font->textureWidth, 1024u);
    ASSERT_EQ(std::size(CreditLines), static_cast<std::size_t>(StarfieldScene::CreditLineCount));

    for (const float showTime : {111.5f, 123.5f, 132.0f}) {
        const auto frame = CreditsAt(-10.0f + 60.0f * (showTime - 100.0f));
        char name[32];
        std::snprintf(name, sizeof name, "credits_at_%.1fs", showTime);
        SaveFrame(frame, name);

        int litInCells = 0;
        for (const CreditLine& expected : CreditLines) {
            if (expected.showTime != showTime) continue;
            SCOPED_TRACE(testing::Message()
                         << "line " << expected.line << " at " << showTime << " s");
            EXPECT_EQ(scene->creditLines[expected.line], expected.text);

            // The frame with every row outside the line's cell blacked out.
            std::vector<std::uint8_t> cell(frame.size(), 0);
            const auto rowBytes = static_cast<std::ptrdiff_t>(width) * 4;
            std::copy(frame.begin() + expected.cellTop * rowBytes,
                      frame.begin() + (expected.cellTop + 60) * rowBytes,
                      cell.begin() + expected.cellTop * rowBytes);
            const PixelBox ink = FindPixels(cell, width, height, IsBright);
            litInCells += FindPixels(cell, width, height, IsLit).count;
            if (expected.inkLeft < 0) {
                EXPECT_EQ(ink.count, 0);
                continue;
            }
            EXPECT_GT(ink.count, 1000);
            EXPECT_NEAR(ink.left, expected.inkLeft, 2);
            EXPECT_NEAR(ink.right, expected.inkRight, 2);
            // Capitals and digits start 8 rows below the cell's top; descenders
            // end inside it.
            EXPECT_GE(ink.top, expected.cellTop + 6);
            EXPECT_LE(ink.bottom, expected.cellTop + 59);
            EXPECT_GE(ink.bottom - ink.top, 36) << "a whole line of text, not a sliver";
        }
        EXPECT_EQ(FindPixels(frame, width, height, IsLit).count, litInCells)
            << "nothing lit outside the cells of the lines on screen at " << showTime << " s";
    }
}

TEST_F(CreditsPicturesTest, NothingShowsBeforeTheFirstLineRisesIntoView) {
    const auto frame = CreditsAt(-10.0f);
    EXPECT_EQ(FindPixels(frame, width, height, IsLit).count, 0);
}

TEST_F(CreditsPicturesTest, FontWithoutTextureDrawsNothingRatherThanBoxes) {
    BitmapFont unbuilt("System", 60, true, false);  // Build never ran: texture 0
    DrawCubes(0);
    unbuilt.Draw("             Tessel            ", 0.0f, 400.0f);
    unbuilt.Draw("ABC\nDEF", 100.0f, 300.0f);
    const auto frame = Frame();
    SaveFrame(frame, "credits_without_texture");
    EXPECT_EQ(FindPixels(frame, width, height, IsLit).count, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
