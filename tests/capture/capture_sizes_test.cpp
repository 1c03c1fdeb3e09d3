// The show at screens larger than 1080 rows is the 1080 show, sharper: each
// scene's still at 1440 and 2160 rows, scaled down to 1920x1080, shows what
// the 1080 still shows (the measure and tolerances the browser's seek test
// holds its pictures to), and the credits' glyphs are drawn at the screen's
// size, their edges no wider in its pixels than at 1080 rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "capture_pictures.h"

namespace {

using namespace capture_test;

// One time in each of the six scenes, the last with the credits.
constexpr const char* Times[] = {"12", "35", "58", "85", "97.5", "110"};
constexpr const char* CreditsStill = "still-110.000.png";

std::string StillName(const std::string& time) {
    char name[48];
    std::snprintf(name, sizeof name, "still-%07.3f.png", std::stod(time));
    return name;
}

// The stills of every time at a screen height, in their own folder.
std::filesystem::path RenderStills(int height) {
    std::string times;
    for (const char* t : Times) times += std::string(times.empty() ? "" : ",") + t;
    const auto dir = FreshDir("capture-sizes-" + std::to_string(height));
    std::string output;
    const int status = RunCapture("--size " + std::to_string(height) + " --stills " + times +
                                      " --frames-dir '" + dir.string() + "'",
                                  &output);
    EXPECT_EQ(status, 0) << output;
    return dir;
}

// How sharp glyphs are: along each row of the left half of the screen (where
// the credits are), a crossing from black to white or back counts as an
// edge, and the grey pixels on the way as its width. Coloured pixels (the
// cyan stars) break a crossing. Returns the edges and the mean grey pixels
// per edge.
struct EdgeWidth {
    long edges = 0;
    double meanGreys = 0;
};
EdgeWidth MeasureEdges(const RgbPicture& picture) {
    enum Tone { None, Dark, White };
    long edges = 0, greys = 0;
    for (int y = 0; y < picture.height; ++y) {
        Tone last = None;
        long between = 0;
        for (int x = 0; x < picture.width / 2; ++x) {
            const std::uint8_t* p = picture.At(x, y);
            const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
            if (high - low > 24) {
                last = None;
                continue;
            }
            const int grey = (p[0] + p[1] + p[2]) / 3;
            const Tone tone = grey <= 32 ? Dark : grey >= 224 ? White : None;
            if (tone == None) {
                ++between;
                continue;
            }
            if (last != None && tone != last) {
                ++edges;
                greys += between;
            }
            last = tone;
            between = 0;
        }
    }
    return {edges, edges > 0 ? static_cast<double>(greys) / static_cast<double>(edges) : 0.0};
}

// The largest gap, over the channels, between the two pictures' mean colours
// over the pixels lit in either (a channel above 24). Both pictures are of
// one moment, pixel for pixel, so they are compared at the same places: an
// edge the scaling spread over two pixels, each lit less, still brings its
// light into the mean, where a mean over each picture's own lit pixels
// would drop by the dimmer ones (11% at 1440 rows among the credits' small
// stars, the light itself within 1%).
double CommonLitColourGap(const RgbPicture& a, const RgbPicture& b) {
    double sums[2][3] = {};
    std::size_t lit = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
        const std::uint8_t* p = &a.rgb[i];
        const std::uint8_t* q = &b.rgb[i];
        if (std::max({p[0], p[1], p[2], q[0], q[1], q[2]}) <= 24) continue;
        ++lit;
        for (int c = 0; c < 3; ++c) {
            sums[0][c] += p[c];
            sums[1][c] += q[c];
        }
    }
    double gap = 0;
    for (int c = 0; c < 3 && lit > 0; ++c) {
        gap = std::max(gap, std::abs(sums[0][c] - sums[1][c]) / static_cast<double>(lit));
    }
    return gap;
}

TEST(CaptureSizesTest, LargerScreensShowThe1080PicturesAndSharperCredits) {
    const auto at1080 = RenderStills(1080);
    std::map<int, std::filesystem::path> larger{{1440, RenderStills(1440)},
                                                {2160, RenderStills(2160)}};
    for (const char* t : Times) {
        const RgbPicture reference = DecodeRgb(at1080 / StillName(t), "", 1920, 1080);
        ASSERT_EQ(reference.width, 1920);
        const Signature expected = SignatureOf(reference);
        for (const auto& [height, dir] : larger) {
            SCOPED_TRACE(std::to_string(height) + " rows at " + t + " s");
            const RgbPicture scaled =
                DecodeRgb(dir / StillName(t), "scale=1920:1080:flags=area", 1920, 1080);
            ASSERT_EQ(scaled.width, 1920);
            const Signature seen = SignatureOf(scaled);
            const double colourGap = CommonLitColourGap(scaled, reference);
            std::printf(
                "%5s s at %d rows: lit share %.4f (1080: %.4f), mean colour of its lit "
                "(%.1f, %.1f, %.1f) (1080: (%.1f, %.1f, %.1f)), of the pixels lit in "
                "either %.2f apart\n",
                t, height, seen.litShare, expected.litShare, seen.mean[0], seen.mean[1],
                seen.mean[2], expected.mean[0], expected.mean[1], expected.mean[2], colourGap);
            EXPECT_LE(std::abs(seen.litShare - expected.litShare), LitShareTolerance);
            EXPECT_LE(colourGap, MeanColourTolerance);
        }
    }

    // Text stretched from a smaller bitmap would have edges twice as wide.
    const EdgeWidth sharp = MeasureEdges(DecodeRgb(at1080 / CreditsStill, "", 1920, 1080));
    const EdgeWidth large = MeasureEdges(DecodeRgb(larger[2160] / CreditsStill, "", 3840, 2160));
    std::printf(
        "credits' edges: %ld at 1080 rows, %.3f grey pixels each; %ld at 2160 rows, "
        "%.3f each\n",
        sharp.edges, sharp.meanGreys, large.edges, large.meanGreys);
    ASSERT_GT(sharp.edges, 1000) << "the credits are on the screen at 110 s";
    EXPECT_GT(large.edges, sharp.edges * 3 / 2) << "twice the rows cross the text";
    EXPECT_LE(large.meanGreys, sharp.meanGreys);
}

}  // namespace
