#pragma once
// The capture tool's pictures as its tests read them: the tool run from the
// outside, its stills and its videos' frames decoded to RGB by ffmpeg (so a
// video is read as a player reads it), and what a picture shows in brief.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace capture_test {

// The tool run with these arguments (shell words); its exit status, and its
// stdout and stderr in *output.
int RunCapture(const std::string& arguments, std::string* output = nullptr);

// An empty folder of this name under the tests' output folder.
std::filesystem::path FreshDir(const std::string& name);

// 8-bit RGB, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* At(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }
};

// The first picture of a file (a PNG, or a video's first frame after the
// filter) through ffmpeg's filter chain (may be empty), to rgb24 at
// width x height. Empty (width 0) when ffmpeg fails or the size differs.
RgbPicture DecodeRgb(const std::filesystem::path& file, const std::string& filter, int width,
                     int height);

// The entries ffprobe gives for a file's first video stream ("width,height"),
// as "key=value" lines.
std::string ProbeVideoStream(const std::filesystem::path& file, const std::string& entries);

// Which scene, roughly where: the share of lit pixels (a channel above 24)
// and their mean colour. The browser's seek test compares its pictures with
// the capture's stills by the same measure and tolerances.
struct Signature {
    double litShare = 0;
    double mean[3] = {0, 0, 0};
};
Signature SignatureOf(const RgbPicture& picture);
constexpr double LitShareTolerance = 0.02;
constexpr double MeanColourTolerance = 8.0;

}  // namespace capture_test
