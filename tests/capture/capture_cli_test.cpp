// The capture tool from the outside: its options, its outputs, and that the
// same command gives the same frames and the same sound.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct CaptureRun {
    int exitCode;
    std::string output;  // stdout and stderr
};

CaptureRun Capture(const std::string& arguments) {
    const std::string command = std::string(TESSEL_CAPTURE_BINARY) + " " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    CaptureRun run{-1, ""};
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::path(TESSEL_TEST_OUTPUT_DIR) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Decoded frames of one stream, one checksum line each (with its timestamps).
std::string FrameChecksums(const fs::path& file, const std::string& stream) {
    const fs::path sums = file.string() + "." + stream.substr(0, 1) + ".framemd5";
    const std::string command = "ffmpeg -v error -y -i '" + file.string() + "' -map 0:" + stream +
                                " -f framemd5 '" + sums.string() + "'";
    if (std::system(command.c_str()) != 0) return "";
    std::string lines;
    std::istringstream in(ReadFile(sums));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines += line + "\n";
    }
    return lines;
}

void ExpectSameFiles(const fs::path& expected, const fs::path& actual) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(expected)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(actual / name)) << name;
        ++files;
    }
    EXPECT_EQ(files, std::distance(fs::directory_iterator(actual), fs::directory_iterator{}));
}

double Probe(const fs::path& file, const std::string& stream, const std::string& entry) {
    const std::string command = "ffprobe -v error -select_streams " + stream +
                                " -show_entries stream=" + entry +
                                " -of default=noprint_wrappers=1:nokey=1 '" + file.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return read ? std::stod(line) : -1.0;
}

TEST(CaptureCliTest, BadOptionsExitWithTwoAndOneLine) {
    const char* cases[] = {
        "--size 359",
        "--size 2161",
        "--size 1280x800",
        "--size 1280x",
        "--size abc",
        "--size 1365x768",  // an odd width: no H.264 video in 4:2:0
        "--size 361 --jobs 2",
        "--fps 0",
        "--fps 12.5",
        "--fps abc",
        "--from 20 --to 10",
        "--to 141",
        "--stills 150",
        "--bogus",
        "--out",
        "--out /nonexistent-folder/show.mp4",
        "--segment 3/3",
        "--segment 1",
        "--segment -1/2",
        "--jobs 0",
        "--crf 52",
        "--join",
        "--join /nonexistent/part-0.mp4",
        "--stills 2 --jobs 2",
        "--segment 0/2 --jobs 2",
        "--join a.mp4 --frames-dir x",
    };
    for (const char* arguments : cases) {
        const CaptureRun run = Capture(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.output.rfind("tessel-capture: ", 0), 0u) << arguments << ": " << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
    const CaptureRun help = Capture("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--frames-dir"), std::string::npos);
}

TEST(CaptureCliTest, ShortVideoHasTheFramesSizeAndSoundAsked) {
    const fs::path video = FreshDir("capture-video") / "short.mp4";
    const CaptureRun run = Capture("--fps 24 --to 2 --out '" + video.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Probe(video, "v:0", "nb_frames"), 48);
    EXPECT_EQ(Probe(video, "v:0", "width"), 1280);
    EXPECT_EQ(Probe(video, "v:0", "height"), 720);
    EXPECT_NEAR(Probe(video, "v:0", "duration"), 2.0, 0.05);
    EXPECT_NEAR(Probe(video, "a:0", "duration"), 2.0, 0.05);
    EXPECT_EQ(Probe(video, "a:0", "sample_rate"), 44100);
    EXPECT_FALSE(fs::exists(video.string() + ".video.mkv")) << "temporary files are removed";
}

// Any screen the show draws: a height (the width 16:9 of it, made even for
// the video: 768 rows are 1365.3 pixels wide) or a width and a height; the
// video is named after its height unless told.
TEST(CaptureCliTest, SizeTakesAHeightOrAWidthAndHeight) {
    const fs::path dir = FreshDir("capture-sizes-video");
    const std::string binary = fs::absolute(TESSEL_CAPTURE_BINARY).string();
    const std::string command = "cd '" + dir.string() + "' && mkdir build && '" + binary +
                                "' --size 768 --to 0.05 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const fs::path named = dir / "build" / "tessel768.mp4";
    EXPECT_EQ(Probe(named, "v:0", "width"), 1366);
    EXPECT_EQ(Probe(named, "v:0", "height"), 768);

    const fs::path wide = dir / "wide.mp4";
    const CaptureRun run = Capture("--size 2560x1440 --to 0.05 --out '" + wide.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Probe(wide, "v:0", "width"), 2560);
    EXPECT_EQ(Probe(wide, "v:0", "height"), 1440);
    EXPECT_EQ(Probe(wide, "v:0", "nb_frames"), 3);
}

TEST(CaptureCliTest, SameCommandGivesTheSameFramesAndSound) {
    const fs::path first = FreshDir("capture-repeat-1");
    const fs::path second = FreshDir("capture-repeat-2");
    // Inside the sea, whose sway follows the clock: a real clock would differ between runs.
    const std::string span = " --fps 10 --from 50 --to 50.5 --frames-dir ";
    ASSERT_EQ(Capture(span + "'" + first.string() + "'").exitCode, 0);
    ASSERT_EQ(Capture(span + "'" + second.string() + "'").exitCode, 0);
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(first)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(second / name)) << name;
        frames += name.rfind("frame-", 0) == 0;
    }
    EXPECT_EQ(frames, 5);
    // 0.5 s of 16-bit stereo at 44.1 kHz behind a 44-byte header.
    EXPECT_EQ(fs::file_size(first / "soundtrack.wav"), 44u + 22050u * 4);
}

// A frame nobody keeps is stepped without drawing: the picture that follows
// must be the same as when every frame before it was drawn.
TEST(CaptureCliTest, StillReachedWithoutDrawingMatchesEveryFrameDrawn) {
    const fs::path drawn = FreshDir("capture-drawn-to-60");
    const fs::path skipped = FreshDir("capture-skipped-to-60");
    ASSERT_EQ(Capture("--fps 1 --to 60.5 --frames-dir '" + drawn.string() + "'").exitCode, 0);
    ASSERT_EQ(Capture("--fps 1 --stills 60 --frames-dir '" + skipped.string() + "'").exitCode, 0);
    const std::string still = ReadFile(skipped / "still-060.000.png");
    ASSERT_FALSE(still.empty());
    EXPECT_TRUE(still == ReadFile(drawn / "frame-000060.png"));
}

// Segments rendered apart and joined are the frames and the sound of one
// run. The span crosses the 100 s switch into the credits, and three
// segments of 15 frames split it at frames of their own.
class CaptureSegmentsTest : public ::testing::Test {
protected:
    static constexpr const char* Span = "--fps 10 --from 99.5 --to 101 ";
};

TEST_F(CaptureSegmentsTest, JobsWriteTheFramesAndSoundOfOneRun) {
    const fs::path single = FreshDir("capture-frames-single");
    const fs::path jobs = FreshDir("capture-frames-jobs3");
    ASSERT_EQ(Capture(std::string(Span) + "--frames-dir '" + single.string() + "'").exitCode, 0);
    const CaptureRun run =
        Capture(std::string(Span) + "--jobs 3 --frames-dir '" + jobs.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectSameFiles(single, jobs);
    EXPECT_TRUE(fs::exists(jobs / "frame-000014.png"));
    EXPECT_TRUE(fs::exists(jobs / "soundtrack.wav"));
}

TEST_F(CaptureSegmentsTest, JoinedVideoDecodesToTheFramesOfOneRun) {
    const fs::path dir = FreshDir("capture-join");
    const fs::path single = dir / "single.mp4";
    const fs::path joined = dir / "joined.mp4";
    // Lossless, so that the decoded frames depend on nothing but the pictures.
    const std::string span = std::string(Span) + "--crf 0 ";
    ASSERT_EQ(Capture(span + "--out '" + single.string() + "'").exitCode, 0);
    const CaptureRun run = Capture(span + "--jobs 3 --out '" + joined.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Probe(joined, "v:0", "nb_frames"), 15);
    EXPECT_EQ(Probe(joined, "v:0", "duration"), Probe(single, "v:0", "duration"));
    EXPECT_EQ(Probe(joined, "a:0", "duration"), Probe(single, "a:0", "duration"));
    const std::string frames = FrameChecksums(single, "v");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(FrameChecksums(joined, "v"), frames);
    // The soundtrack is mixed once for the span, so it runs on across the joins.
    EXPECT_EQ(FrameChecksums(joined, "a"), FrameChecksums(single, "a"));
    EXPECT_FALSE(fs::exists(joined.string() + ".parts")) << "the segments are removed";
}

// A join checks that the parts are the segments its options make of the
// span, in their places; anything else would not fit the soundtrack.
TEST_F(CaptureSegmentsTest, JoinRefusesPartsOfAnotherSpanRateSizeOrOrder) {
    const fs::path dir = FreshDir("capture-join-check");
    const std::string first = (dir / "part-0.mp4").string(), second = (dir / "part-1.mp4").string();
    ASSERT_EQ(Capture(std::string(Span) + "--segment 0/2 --out '" + first + "'").exitCode, 0);
    ASSERT_EQ(Capture(std::string(Span) + "--segment 1/2 --out '" + second + "'").exitCode, 0);
    const std::string inOrder = " --join '" + first + "' '" + second + "'";
    const std::string swapped = " --join '" + second + "' '" + first + "'";
    const std::string out = " --out '" + (dir / "joined.mp4").string() + "'";
    const std::pair<std::string, int> cases[] = {
        {std::string(Span) + inOrder, 0},
        {std::string(Span) + swapped, 2},
        {"--fps 12 --from 99.5 --to 101" + inOrder, 2},
        {"--fps 10 --from 99.5 --to 102" + inOrder, 2},
        {"--size 1080 " + std::string(Span) + inOrder, 2},
        {std::string(Span) + " --join '" + first + "'", 2},
    };
    for (const auto& [arguments, exitCode] : cases) {
        const CaptureRun run = Capture(arguments + out);
        EXPECT_EQ(run.exitCode, exitCode) << arguments << ": " << run.output;
        if (exitCode != 0) {
            EXPECT_NE(run.output.find("segment"), std::string::npos) << run.output;
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        }
    }
}

// The EGL device platform (here Mesa's software device) draws the same
// pictures as the surfaceless platform.
TEST(CaptureCliTest, EglDevicePlatformDrawsTheSamePictures) {
    const fs::path surfaceless = FreshDir("capture-egl-surfaceless");
    const fs::path device = FreshDir("capture-egl-device");
    const std::string stills = " --fps 10 --stills 12,101.5 --frames-dir ";
    ASSERT_EQ(Capture("--size 1080" + stills + "'" + surfaceless.string() + "'").exitCode, 0);
    const std::string forced =
        "env TESSEL_EGL_PLATFORM=device " + std::string(TESSEL_CAPTURE_BINARY);
    std::string command = forced + " --size 1080" + stills + "'" + device.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ExpectSameFiles(surfaceless, device);
    command = "env TESSEL_EGL_PLATFORM=other " + std::string(TESSEL_CAPTURE_BINARY) +
              " --stills 1 --frames-dir '" + device.string() + "' >/dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0) << "an unknown platform is an error, not a fallback";
}

}  // namespace
