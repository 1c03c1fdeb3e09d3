// The credits text in the pixel projection: where the lines stand, and that a
// font without a texture draws nothing at all.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "gl_fixture.h"
#include "render/bitmap_font.h"
#include "render/cube_renderer.h"
#include "scenes/starfield_scene.h"

namespace {

bool IsBright(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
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

TEST_F(CreditsPicturesTest, LinesStandWhereTheScrollPutsThem) {
    ASSERT_NE(scene->font->texture, 0u);
    EXPECT_EQ(scene->font->textureWidth, 1024u);
    const auto frame = CreditsAt(400.0f);
    SaveFrame(frame, "credits_scroll_400");

    // Line 0, "Tessel", has its cell from y = 400 down to 340 (rows 320..380
    // from the top); line 1 from 300 down to 240; lines 2 and 3 are blank and
    // line 4 is below the window.
    const PixelBox title =
        FindPixels(frame, width, height, [&](int r, int g, int b) { return IsBright(r, g, b); });
    ASSERT_GT(title.count, 2000);
    EXPECT_GE(title.top, 320);
    EXPECT_LE(title.bottom, 480);

    auto bandBox = [&](int top, int bottom) {
        std::vector<std::uint8_t> band(frame.size(), 0);
        std::copy(frame.begin() + top * width * 4, frame.begin() + bottom * width * 4,
                  band.begin() + top * width * 4);
        return FindPixels(band, width, height, IsBright);
    };
    const PixelBox line0 = bandBox(320, 381);
    const PixelBox line1 = bandBox(420, 481);
    EXPECT_EQ(line0.count + line1.count, title.count) << "nothing bright between or around";
    // Thirteen leading spaces of 18 pixels, moved by 30 sin(40) = 22.4 pixels.
    EXPECT_NEAR(line0.left, 13 * 18 + 22, 8);
    EXPECT_LT(line0.right, line1.right);              // "Tessel" is shorter than line 1
    EXPECT_NEAR(line1.left, 4 * 18 - 30 * 0.988, 8);  // x = 30 sin(30)
}

TEST_F(CreditsPicturesTest, NothingShowsBeforeTheFirstLineRisesIntoView) {
    const auto frame = CreditsAt(-10.0f);
    EXPECT_EQ(FindPixels(frame, width, height, [](int r, int g, int b) { return r | g | b; }).count,
              0);
}

TEST_F(CreditsPicturesTest, FontWithoutTextureDrawsNothingRatherThanBoxes) {
    BitmapFont unbuilt("System", 60, true, false);  // Build never ran: texture 0
    DrawCubes(0);
    unbuilt.Draw("             Tessel            ", 0.0f, 400.0f);
    unbuilt.Draw("ABC\nDEF", 100.0f, 300.0f);
    const auto frame = Frame();
    SaveFrame(frame, "credits_without_texture");
    EXPECT_EQ(FindPixels(frame, width, height, [](int r, int g, int b) { return r | g | b; }).count,
              0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
