// The video's colours as players show them: HD and 4K video is taken to be
// BT.709 in TV range, so the capture converts its frames by that matrix and
// says so in the stream, and the tags survive the sound's muxing and the
// segments' join. Decoded by its tags, a frame has the still's colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture_pictures.h"

namespace {

using namespace capture_test;

// The emblem at 5 s, a cyan of flat faces, and 0.2 s around it at 720p60:
// frame 6 of the span is the still's.
constexpr char Span[] = "--from 4.9 --to 5.1";
constexpr int StillFrame = 6;
constexpr int Width = 1280, Height = 720;
constexpr double ColourTolerance = 2.0;  // levels of 255, each channel

// Mean colour of `picture` over the pixels that lie inside a flat cyan face
// of `still`: every pixel within 4 of it (a 9 x 9 square) within 2 levels
// of its colour, so that no edge and none of the chroma that 4:2:0 shares
// between neighbours blurs the mean.
struct PatchMean {
    int pixels = 0;
    double mean[3] = {0, 0, 0};
};
PatchMean FlatCyanMean(const RgbPicture& still, const RgbPicture& picture) {
    constexpr int Reach = 4;
    PatchMean patch;
    for (int y = Reach; y < still.height - Reach; ++y) {
        for (int x = Reach; x < still.width - Reach; ++x) {
            const std::uint8_t* centre = still.At(x, y);
            if (centre[1] < centre[0] + 64 || centre[2] < centre[0] + 64) continue;
            bool flat = true;
            for (int dy = -Reach; dy <= Reach && flat; ++dy) {
                for (int dx = -Reach; dx <= Reach && flat; ++dx) {
                    const std::uint8_t* near = still.At(x + dx, y + dy);
                    for (int c = 0; c < 3; ++c) flat = flat && std::abs(near[c] - centre[c]) <= 2;
                }
            }
            if (!flat) continue;
            ++patch.pixels;
            for (int c = 0; c < 3; ++c) patch.mean[c] += picture.At(x, y)[c];
        }
    }
    for (double& sum : patch.mean) sum /= patch.pixels > 0 ? patch.pixels : 1;
    return patch;
}

double LargestGap(const PatchMean& a, const PatchMean& b) {
    double gap = 0;
    for (int c = 0; c < 3; ++c) gap = std::max(gap, std::abs(a.mean[c] - b.mean[c]));
    return gap;
}

// Frame StillFrame to RGB by the matrix given, in TV range, rounded and
// upsampled with care as a player's shader does (swscale's fast path is
// 1.4 levels dark here, which would spend most of the tolerance).
std::string Decoding(const std::string& matrix) {
    return "select=eq(n\\," + std::to_string(StillFrame) + "),scale=in_color_matrix=" + matrix +
           ":in_range=tv:flags=accurate_rnd+full_chroma_int";
}

TEST(CaptureColourTest, VideoIsBt709TvRangeTaggedAndDecodesToTheStillsColours) {
    const auto dir = FreshDir("capture-colour");
    std::string output;
    ASSERT_EQ(RunCapture("--stills 5 --frames-dir '" + dir.string() + "'", &output), 0) << output;
    const auto single = dir / "single.mp4", joined = dir / "joined.mp4";
    ASSERT_EQ(RunCapture(std::string(Span) + " --out '" + single.string() + "'", &output), 0)
        << output;
    ASSERT_EQ(RunCapture(std::string(Span) + " --jobs 2 --out '" + joined.string() + "'", &output),
              0)
        << output;

    const RgbPicture still = DecodeRgb(dir / "still-005.000.png", "", Width, Height);
    ASSERT_EQ(still.width, Width);
    const PatchMean expected = FlatCyanMean(still, still);
    ASSERT_GE(expected.pixels, 500) << "the emblem's flat faces are where they were";
    for (const auto& video : {single, joined}) {
        SCOPED_TRACE(video.filename().string());
        const std::string tags = ProbeVideoStream(
            video, "pix_fmt,color_space,color_primaries,color_transfer,color_range");
        for (const char* tag : {"pix_fmt=yuv420p", "color_space=bt709", "color_primaries=bt709",
                                "color_transfer=bt709", "color_range=tv"}) {
            EXPECT_NE(tags.find(tag), std::string::npos) << tag << " in\n" << tags;
        }
        const RgbPicture frame = DecodeRgb(video, Decoding("bt709"), Width, Height);
        ASSERT_EQ(frame.width, Width);
        const PatchMean decoded = FlatCyanMean(still, frame);
        std::printf(
            "%s: %d pixels of flat cyan, still (%.2f, %.2f, %.2f), decoded by BT.709 "
            "(%.2f, %.2f, %.2f)\n",
            video.filename().c_str(), expected.pixels, expected.mean[0], expected.mean[1],
            expected.mean[2], decoded.mean[0], decoded.mean[1], decoded.mean[2]);
        EXPECT_LE(LargestGap(decoded, expected), ColourTolerance);

        // The patch tells the matrices apart: read by BT.601's (what players
        // assume of small untagged video, and what the frames were converted
        // by before) the cyan is off by more than the tolerance.
        const PatchMean otherMatrix =
            FlatCyanMean(still, DecodeRgb(video, Decoding("bt601"), Width, Height));
        std::printf("  decoded by BT.601: (%.2f, %.2f, %.2f)\n", otherMatrix.mean[0],
                    otherMatrix.mean[1], otherMatrix.mean[2]);
        EXPECT_GT(LargestGap(otherMatrix, expected), ColourTolerance);
    }
}

}  // namespace
