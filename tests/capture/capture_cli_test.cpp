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

double Probe(const fs::path& file, const std::string& stream, const std::string& entry) {
    const std::string command = "ffprobe -v error -select_streams " + stream + " -show_entries stream=" +
                                entry + " -of default=noprint_wrappers=1:nokey=1 '" + file.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return read ? std::stod(line) : -1.0;
}

TEST(CaptureCliTest, BadOptionsExitWithTwoAndOneLine) {
    const char* cases[] = {
        "--size 800",      "--fps 0",          "--fps 12.5",          "--fps abc",
        "--from 20 --to 10", "--to 141",       "--stills 150",        "--bogus",
        "--out",           "--out /nonexistent-folder/show.mp4",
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

}  // namespace
