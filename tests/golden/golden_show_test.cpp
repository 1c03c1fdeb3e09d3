// The whole show on a virtual clock at 60 steps per second, silent (no
// syncs), at 1280x720. Twelve frames are drawn, kept and told apart by their
// colours: each must show its scene, and the credits must run from the star
// field's start until the fade. The steps between them are taken without
// drawing, as the capture takes them: the scenes' state never depends on GL,
// so the kept frames are the ones every step drawn would give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "app/gl_state.h"
#include "app/loading_screen.h"
#include "app/memory.h"
#include "app/screen_size.h"
#include "app/system_init.h"
#include "demo/demo_init.h"
#include "demo/timeline.h"
#include "platform/clock/virtual_clock.h"
#include "platform/headless/headless_gl.h"
#include "platform/headless/png_writer.h"

namespace {

constexpr int Fps = 60;
constexpr std::uint32_t Origin = 1000;
void NoProgress(void*, int) {}

struct FrameStats {
    double lit = 0;    // share of the frame that is not black
    double red = 0;    // shares of lit pixels: red dominant,
    double green = 0;  // green well above red and blue,
    double cyan = 0;   // green and blue alike, well above red,
    double blue = 0;   // blue at least green at least red (the sea's ramp),
    double grey = 0;   // the three close together and bright,
    int white = 0;     // pixels with red above 200: text (no cube of the last scene has any red)
};

FrameStats Measure(const std::vector<std::uint8_t>& rgba) {
    FrameStats stats;
    int lit = 0;
    const std::size_t pixels = rgba.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        const int r = rgba[4 * i], g = rgba[4 * i + 1], b = rgba[4 * i + 2];
        if (r + g + b < 24) continue;
        ++lit;
        stats.red += r > g + 20 && r > b + 20;
        stats.green += g > r + 40 && g > b + 40;
        stats.cyan += g > r + 40 && b > r + 40 && std::abs(g - b) < 24;
        stats.blue += b >= g && g >= r && b > r + 20;
        stats.grey += std::abs(r - g) < 16 && std::abs(g - b) < 16 && r > 120;
        stats.white += r > 200;
    }
    if (lit) {
        stats.red /= lit, stats.green /= lit, stats.cyan /= lit, stats.blue /= lit,
            stats.grey /= lit;
    }
    stats.lit = static_cast<double>(lit) / pixels;
    return stats;
}

TEST(GoldenShowTest, EveryKeptFrameShowsItsScene) {
    std::string error;
    ASSERT_TRUE(OpenHeadlessGl(ScreenWidth(), ScreenHeight(), &error)) << error;
    ASSERT_EQ(SystemInit(), 1);
    SetUpShowProjection();
    StartVirtualClock(Origin);
    ProgressCallback progress{nullptr, NoProgress};
    ASSERT_EQ(DemoInit(&progress), 1);

    const int keptSeconds[] = {2, 10, 30, 50, 60, 75, 90, 97, 99, 105, 120, 135};
    std::map<int, FrameStats> kept;
    int k = 0;
    for (;; ++k) {
        MoveVirtualClock(Origin + static_cast<std::uint32_t>(k * 1000 / Fps));
        const bool keep = k % Fps == 0 && std::find(std::begin(keptSeconds), std::end(keptSeconds),
                                                    k / Fps) != std::end(keptSeconds);
        if (DemoFrame(keep) != 0) break;
        if (keep) {
            const auto frame = ReadHeadlessFrame();
            char name[64];
            std::snprintf(name, sizeof name, "%s/golden_%03ds.png", TESSEL_TEST_OUTPUT_DIR,
                          k / Fps);
            WritePng(name, ScreenWidth(), ScreenHeight(), frame);
            kept[k / Fps] = Measure(frame);
        }
        ASSERT_LT(k, 141 * Fps) << "the show must end by itself";
    }
    EXPECT_EQ(k, 140 * Fps) << "the end cue fires in the first step at 140 s";

    auto at = [&](int second) {
        const FrameStats& s = kept.at(second);
        std::printf("%4d s: lit %.3f red %.2f green %.2f cyan %.2f blue %.2f grey %.2f white %d\n",
                    second, s.lit, s.red, s.green, s.cyan, s.blue, s.grey, s.white);
        return s;
    };
    // The emblem: green while it flies in, cyan once it spins.
    const FrameStats approach = at(2);
    EXPECT_GT(approach.lit, 0.0);
    EXPECT_GT(approach.green + approach.cyan, 0.9);
    const FrameStats emblem = at(10);
    EXPECT_GT(emblem.lit, 0.02);
    EXPECT_GT(emblem.cyan, 0.6);
    EXPECT_LT(emblem.red, 0.01);
    // The spinning cube: red, and dark near the lattice centre (without kicks it stays small).
    const FrameStats cube = at(30);
    EXPECT_GT(cube.lit, 0.002);
    EXPECT_GT(cube.red, 0.9);
    // The sea: a wide field ramping from blue to white.
    for (int second : {50, 60}) {
        const FrameStats sea = at(second);
        EXPECT_GT(sea.lit, 0.3) << second;
        EXPECT_GT(sea.blue, 0.8) << second;
        EXPECT_LT(sea.red, 0.01) << second;
    }
    // The creature and its explosion: grey arms with green trails, no red.
    for (int second : {75, 90, 97, 99}) {
        const FrameStats creature = at(second);
        EXPECT_GT(creature.lit, 0.005) << second;
        EXPECT_GT(creature.grey + creature.green, 0.9) << second;
        EXPECT_LT(creature.red, 0.01) << second;
        if (second < 96) {
            EXPECT_GT(creature.green, 0.02) << second << " s: trails behind the arms";
        }
    }
    // The star field: cyan stars; the credits' white text until the fade.
    for (int second : {105, 120}) {
        const FrameStats stars = at(second);
        EXPECT_GT(stars.cyan, 0.1) << second;
        EXPECT_GT(stars.white, 500) << second << " s: the credits are on screen";
    }
    const FrameStats fade = at(135);
    EXPECT_GT(fade.cyan, 0.5);
    EXPECT_EQ(fade.white, 0) << "no credits after the fade cue";
    CloseHeadlessGl();
}

}  // namespace
