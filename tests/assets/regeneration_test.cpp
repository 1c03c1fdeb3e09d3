// The committed assets are exactly what the generators in tools/ produce.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the whole file as raw bytes. A missing or unreadable file yields an empty vector, which
// the committed-file check below turns into a failure.
std::vector<char> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pairs a generator command with its output's path relative to the source tree.
struct Generated {
    const char* generator;
    const char* asset;
};

class RegenerationTest : public ::testing::TestWithParam<Generated> {};

TEST_P(RegenerationTest, GeneratorReproducesCommittedFileByteForByte) {
    // A per-process folder under the system temp directory keeps concurrent runs of this test
    // apart.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tessel-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto output = dir / std::filesystem::path(GetParam().asset).filename();
    // The generator is run through the shell with the output path as its only argument.
    const std::string command = std::string(GetParam().generator) + " " + output.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const auto fresh = ReadAll(output);
    const auto committed = ReadAll(std::filesystem::path(TESSEL_SOURCE_DIR) / GetParam().asset);
    // The folder is removed before the comparisons, so failures below leave nothing behind.
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(committed.empty()) << GetParam().asset;
    // Equal sizes must hold before the scan, which indexes both vectors up to fresh's size.
    ASSERT_EQ(fresh.size(), committed.size()) << GetParam().asset;
    std::size_t firstDifference = 0;
    // Stops at the first differing byte. If the files are identical, it ends at fresh.size().
    while (firstDifference < fresh.size() && fresh[firstDifference] == committed[firstDifference]) {
        ++firstDifference;
    }
    EXPECT_EQ(firstDifference, fresh.size())
        << GetParam().asset << " differs from the generator's output at byte " << firstDifference
        << "; regenerate it with " << GetParam().generator;
}

// Creates one test instance per generator and asset pair.
INSTANTIATE_TEST_SUITE_P(Assets, RegenerationTest,
                         ::testing::Values(Generated{SOUNDTRACK_GENERATOR, "assets/soundtrack.xm"},
                                           Generated{EMBLEM_GENERATOR, "assets/emblem.rgba"},
                                           Generated{ICON_GENERATOR, "assets/tessel.ico"}));

}  // namespace
