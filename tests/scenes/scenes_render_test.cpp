// Headless pictures of the five later scenes after a few frames of their own
// (each saved to the test output folder), with checks on what each picture
// must show.

#include <gtest/gtest.h>

#include <memory>

#include "gl_fixture.h"
#include "picture_stats.h"
#include "platform/clock/clock.h"
#include "platform/clock/virtual_clock.h"
#include "render/cube_arrays.h"
#include "render/random_range.h"
#include "scenes/explosion_scene.h"
#include "scenes/sea_scene.h"
#include "scenes/spinning_cube.h"
#include "scenes/squid_scene.h"
#include "scenes/starfield_scene.h"

namespace {

constexpr float FrameStep = 1.0f / 60.0f;

class ScenePicturesTest : public HeadlessGlTest {
protected:
    // Enters the scene, runs `frames` frame steps, renders the last one.
    static std::vector<std::uint8_t> Play(Scene& scene, int frames, bool enter = true) {
        if (enter) scene.Enter();
        scene.Update(0.0f);
        for (int frame = 1; frame < frames; ++frame) scene.Update(FrameStep);
        scene.Render();
        return Frame();
    }
    static PictureStats Stats(const std::vector<std::uint8_t>& frame) {
        return MeasurePicture(frame, width, height);
    }
};

TEST_F(ScenePicturesTest, SpinningCubeShowsOneSolidRedCubeInTheMiddle) {
    auto scene = std::make_unique<SpinningCube>();
    scene->Init();
    const auto frame = Play(*scene, 30);  // the lattice outside has shrunk away
    SaveFrame(frame, "scene_spinning_cube");
    // Dark red: the tint is the squared distance from the lattice centre, and
    // the visible faces lie 10 to 20 units out of 40.
    const PixelBox box = FindPixels(frame, width, height, [](int r, int, int) { return r > 0; });
    EXPECT_GT(box.count, 20000);
    EXPECT_EQ(FindPixels(frame, width, height, [](int, int g, int b) { return g | b; }).count, 0)
        << "nothing but red";
    EXPECT_NEAR((box.left + box.right) / 2.0, width / 2.0, 40);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, height / 2.0, 40);
    EXPECT_GT(box.left, width / 2 - 260);
    EXPECT_LT(box.right, width / 2 + 260);
    EXPECT_GT(box.top, height / 2 - 260);
    EXPECT_LT(box.bottom, height / 2 + 260);
}

TEST_F(ScenePicturesTest, SeaFillsTheLowerViewWithBlueAndWhiteWaves) {
    StartVirtualClock(2000);
    auto scene = std::make_unique<SeaScene>();
    scene->Init();
    const auto frame = Play(*scene, 20);
    SetClockSource(nullptr);
    SaveFrame(frame, "scene_sea");
    const PictureStats stats = Stats(frame);
    EXPECT_GT(stats.lit, width * height / 3);
    EXPECT_GT(stats.bluish, stats.lit / 2);
    EXPECT_EQ(stats.reddish, 0);
    EXPECT_GT(stats.meanRow, height / 2.0) << "the near sea lies below the eye line";
}

TEST_F(ScenePicturesTest, CreatureShowsGreyArmsWithGreenTrailsAndExplodesFromItsLastFrame) {
    auto squid = std::make_unique<SquidScene>();
    squid->Init();
    squid->OnMusicSync(0, 0, 0, 1);  // a fast spin draws long trails
    const auto squidFrame = Play(*squid, 60);
    SaveFrame(squidFrame, "scene_squid");
    const PictureStats squidStats = Stats(squidFrame);
    EXPECT_GT(squidStats.grey, 2000);
    EXPECT_GT(squidStats.greenish, 2000);
    EXPECT_EQ(squidStats.reddish, 0);

    // The explosion takes the cubes exactly as the creature left them.
    auto explosion = std::make_unique<ExplosionScene>();
    explosion->Init();
    explosion->Enter();
    explosion->Update(0.0f);
    explosion->Render();
    EXPECT_TRUE(Frame() == squidFrame) << "the first explosion frame is the creature's last";

    const auto explosionFrame = Play(*explosion, 120, false);  // two seconds of falling
    SaveFrame(explosionFrame, "scene_explosion");
    const PictureStats explosionStats = Stats(explosionFrame);
    EXPECT_GT(explosionStats.lit, 1000);
    EXPECT_GT(explosionStats.meanRow, squidStats.meanRow + 40) << "the cubes fall";
}

TEST_F(ScenePicturesTest, StarFieldShowsCyanStarsAndNothingRed) {
    ThreadRandomState() = RandomState{};
    auto scene = std::make_unique<StarfieldScene>();
    scene->Init();
    EXPECT_NE(scene->font->texture, 0u) << "the credits font builds under GL";
    const auto frame = Play(*scene, 90);
    SaveFrame(frame, "scene_starfield");
    const PictureStats stats = Stats(frame);
    EXPECT_GT(stats.lit, 2000);
    EXPECT_GT(stats.cyan, stats.lit * 9 / 10);
    EXPECT_EQ(stats.reddish, 0);

    // The credits go on top of the stars.
    scene->creditScroll = 560.0f;
    scene->DrawCredits();
    const auto withCredits = Frame();
    SaveFrame(withCredits, "scene_starfield_credits");
    EXPECT_GT(Stats(withCredits).grey, stats.grey + 1000);
}

}  // namespace
