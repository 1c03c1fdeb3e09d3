// The opening scene drawn headless: nothing in the first frame (the slab is
// behind the viewer), a green emblem far ahead just before it settles, and
// the first settled frame in cyan.

#include <gtest/gtest.h>

#include <memory>

#include "gl_fixture.h"
#include "render/cube_arrays.h"
#include "render/cube_renderer.h"
#include "scenes/logo_scene.h"

namespace {

class LogoSceneRenderTest : public HeadlessGlTest {};

bool Green(int r, int g, int b) {
    return g > 100 && r < 40 && b < 40;
}
bool Cyanish(int r, int g, int b) {
    return r < 40 && g > 40 && b > 40;
}

TEST_F(LogoSceneRenderTest, FliesInFromBehindTheViewerAndSettlesInCyan) {
    auto scene = std::make_unique<LogoScene>();
    scene->Init();
    scene->Enter();
    ASSERT_GT(scene->cubeCount, 0);

    scene->Update(0.0f);
    scene->Render();
    const auto first = Frame();
    SaveFrame(first, "logo_first_frame");
    EXPECT_EQ(
        FindPixels(first, width, height, [](int r, int g, int b) { return r + g + b > 0; }).count,
        0);

    // 1.9 s in: depthOffset 225, the slab 225 units ahead.
    for (int step = 0; step < 19; ++step) scene->Update(0.1f);
    ASSERT_FALSE(scene->settled);
    scene->Render();
    const auto far = Frame();
    SaveFrame(far, "logo_approach_1_9s");
    const PixelBox green = FindPixels(far, width, height, Green);
    EXPECT_GT(green.count, 1000);
    // Centred on the screen, well inside it.
    EXPECT_GT(green.left, width / 4);
    EXPECT_LT(green.right, width * 3 / 4);
    EXPECT_GT(green.top, 0);
    EXPECT_LT(green.bottom, height - 1);

    while (!scene->settled) scene->Update(0.1f);
    scene->Render();
    const auto settled = Frame();
    SaveFrame(settled, "logo_first_settled_frame");
    EXPECT_EQ(FindPixels(settled, width, height, Green).count, 0);
    EXPECT_GT(FindPixels(settled, width, height, Cyanish).count, 1000);
}

}  // namespace
