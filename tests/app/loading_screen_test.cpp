// The loading screen rendered headless at the build's screen size: exact
// rectangles (filled, outlined one pixel in black), the bar's right edge from
// the progress value, the two lines of text where they belong, independent
// repaints, and the OpenGL state left as the cube renderer expects it. At
// 1440 and 2160 rows the same checks hold for the 1080 layout scaled by the
// height (positions rounded to the pixel, a pen of two pixels at 2160).

#include "app/loading_screen.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/screen_size.h"
#include "gl_fixture.h"

namespace {

struct Layout {
    int barLeft, barTop, barBottom;
    int frameLeft, frameTop, frameRight, frameBottom;
    int innerLeft, innerRight;
    int textX, textY, titleX, titleY;
    int right0, right50, right200;
};

constexpr Layout Layout720{136,  618, 650, 130, 612, 1150, 656, 133,
                           1147, 317, 532, 540, 435, 144,  394, 1144};
constexpr Layout Layout1080{206,  942, 974, 200, 936, 1720, 980, 203,
                            1717, 637, 712, 860, 615, 214,  589, 1714};

class LoadingScreenTest : public HeadlessGlTest {
protected:
    static void SetUpTestSuite() {
        HeadlessGlTest::SetUpTestSuite();
        CreateLoadingScreenBrushesAndFonts();
    }

    // The layout of the nearer of 720 and 1080 rows, scaled here in double
    // precision rather than through the code under test.
    static Layout Expected() {
        const Layout& base = height < 900 ? Layout720 : Layout1080;
        const double scale = height / (height < 900 ? 720.0 : 1080.0);
        auto s = [scale](int v) { return static_cast<int>(std::floor(v * scale + 0.5)); };
        return Layout{
            s(base.barLeft),    s(base.barTop),     s(base.barBottom),   s(base.frameLeft),
            s(base.frameTop),   s(base.frameRight), s(base.frameBottom), s(base.innerLeft),
            s(base.innerRight), s(base.textX),      s(base.textY),       s(base.titleX),
            s(base.titleY),     s(base.right0),     s(base.right50),     s(base.right200)};
    }

    // The outline's width and the text cells' scale.
    static int Pen() { return height >= 1620 ? 2 : 1; }
    static double Scale() { return height / (height < 900 ? 720.0 : 1080.0); }

    static std::vector<std::uint8_t> Paint(int value) {
        DrawLoadingScreen(nullptr, value);
        return Frame();
    }

    static int Red(const std::vector<std::uint8_t>& rgba, int x, int y) {
        return rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

TEST(LoadingText, CarriesOneBlankBeforeThePercentage) {
    const std::pair<int, const char*> cases[] = {{0, "Loading...  0"},
                                                 {50, "Loading...  25"},
                                                 {199, "Loading...  99"},
                                                 {200, "Loading...  100"}};
    for (const auto& [value, expected] : cases) {
        char text[32];
        FormatLoadingText(value, text);
        EXPECT_STREQ(text, expected);
    }
}

TEST(LoadingBar, RightEdgeFollowsBothScreenWidthsForEveryValue) {
    for (int value = 0; value <= 200; ++value) {
        EXPECT_EQ(LoadingBarRight(value, 1280), 144 + 5 * value) << value;
        EXPECT_EQ(LoadingBarRight(value, 1920), 4 + (value + 28) * 15 / 2) << value;
    }
}

TEST_F(LoadingScreenTest, BarFrameAndInnerRectanglesAreExact) {
    const Layout l = Expected();
    const int p = Pen();
    const std::pair<int, int> bars[] = {{0, l.right0}, {50, l.right50}, {200, l.right200}};
    for (const auto& [value, right] : bars) {
        const auto rgba = Paint(value);
        SaveFrame(rgba, "loading_screen_" + std::to_string(height) + "_" + std::to_string(value));
        ASSERT_EQ(ScaledLoadingBarRight(value, height), right);

        const int row = (l.barTop + l.barBottom) / 2;
        // The bar's rectangle spans barLeft .. right - 1; its outermost
        // columns are the black outline, the white fill lies between.
        EXPECT_EQ(Red(rgba, l.barLeft + p - 1, row), 0) << value;
        EXPECT_EQ(Red(rgba, l.barLeft + p, row), 255) << value;
        EXPECT_EQ(Red(rgba, right - p - 1, row), 255) << value;
        EXPECT_EQ(Red(rgba, right - p, row), 0) << value;
        EXPECT_EQ(Red(rgba, right, row), 0) << value;
        EXPECT_EQ(Red(rgba, l.barLeft + 2 * p, l.barTop + p - 1), 0) << value;
        EXPECT_EQ(Red(rgba, l.barLeft + 2 * p, l.barTop + p), 255) << value;
        EXPECT_EQ(Red(rgba, l.barLeft + 2 * p, l.barBottom - p - 1), 255) << value;
        EXPECT_EQ(Red(rgba, l.barLeft + 2 * p, l.barBottom - p), 0) << value;

        // Frame: outline, white columns, the inner rectangle's outline.
        EXPECT_EQ(Red(rgba, l.frameLeft - 1, row), 0);
        EXPECT_EQ(Red(rgba, l.frameLeft + p - 1, row), 0);
        EXPECT_EQ(Red(rgba, l.frameLeft + p, row), 255);
        EXPECT_EQ(Red(rgba, l.innerLeft - 1, row), 255);
        EXPECT_EQ(Red(rgba, l.innerLeft, row), 0);
        EXPECT_EQ(Red(rgba, l.innerRight - 1, row), 0);
        EXPECT_EQ(Red(rgba, l.innerRight, row), 255);
        EXPECT_EQ(Red(rgba, l.frameRight - p - 1, row), 255);
        EXPECT_EQ(Red(rgba, l.frameRight - p, row), 0);
        EXPECT_EQ(Red(rgba, l.frameLeft + 5 * p, l.frameTop + p), 255);
        EXPECT_EQ(Red(rgba, l.frameLeft + 5 * p, l.frameTop + p - 1), 0);

        // Nothing white outside the frame's outline.
        const PixelBox white =
            FindPixels(rgba, width, height, [](int r, int, int) { return r > 0; });
        EXPECT_EQ(white.bottom, l.frameBottom - p - 1);
        EXPECT_EQ(white.right, l.frameRight - p - 1);
    }
}

TEST_F(LoadingScreenTest, TextLinesStartAtTheirTopLeftPositions) {
    if (!smallFont || !largeFont) GTEST_SKIP() << "no glyph layer in this build";
    const Layout l = Expected();
    // Cells and margins in pixels of the layout, scaled as the text is.
    auto s = [](int v) { return static_cast<int>(std::floor(v * Scale() + 0.5)); };
    const auto at0 = Paint(0);
    const auto at200 = Paint(200);
    auto bright = [](int r, int g, int b) { return r > 128 && g > 128 && b > 128; };

    auto region = [&](const std::vector<std::uint8_t>& rgba, int top, int bottom) {
        std::vector<std::uint8_t> rows(rgba.size(), 0);
        const std::size_t from = static_cast<std::size_t>(top) * width * 4;
        const std::size_t to = static_cast<std::size_t>(bottom) * width * 4;
        std::memcpy(rows.data() + from, rgba.data() + from, to - from);
        return FindPixels(rows, width, height, bright);
    };

    // Nothing of the text above the title's cell or left of the percentage.
    const PixelBox allText = region(at200, 0, l.frameTop);
    EXPECT_GE(allText.top, l.titleY);
    EXPECT_GE(allText.left, l.textX);

    const PixelBox title = region(at0, l.titleY, l.titleY + s(70));
    ASSERT_GT(title.count, 0);
    EXPECT_GE(title.left, l.titleX);
    EXPECT_LE(title.left, l.titleX + s(10));
    EXPECT_LT(title.bottom, l.titleY + s(70));
    // Rasterised at the scaled size: the title's ink is as tall, in
    // proportion, as at the layout's own size (about 40 of its 70 rows).
    EXPECT_GE(title.bottom - title.top, s(30));

    const PixelBox percent0 = region(at0, l.textY, l.textY + s(36));
    const PixelBox percent200 = region(at200, l.textY, l.textY + s(36));
    ASSERT_GT(percent0.count, 0);
    EXPECT_GE(percent0.left, l.textX);
    EXPECT_LE(percent0.left, l.textX + s(8));
    EXPECT_EQ(percent0.left, percent200.left);
    EXPECT_GT(percent200.right, percent0.right + s(20)) << "\"100\" is wider than \"0\"";
}

TEST_F(LoadingScreenTest, EachReportRepaintsTheWholeScreen) {
    const auto fresh = Paint(0);
    Paint(200);
    const auto again = Paint(0);
    EXPECT_EQ(again, fresh);
}

TEST_F(LoadingScreenTest, LeavesThePerspectiveAndDrawingStateAsItFoundThem) {
    float projectionBefore[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
    Paint(50);
    float projectionAfter[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(projectionAfter[i], projectionBefore[i]) << i;

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
}

}  // namespace
