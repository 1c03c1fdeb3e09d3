// The command line the programs read: --t=SECONDS, a start part-way, and the
// browser program's --size=1080.
#include "app/show_arguments.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

std::vector<char*> CommandLine(std::initializer_list<const char*> arguments) {
    std::vector<char*> argv{const_cast<char*>("tessel720")};
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    return argv;
}

float Seek(std::initializer_list<const char*> arguments) {
    auto argv = CommandLine(arguments);
    return SeekFromArguments(static_cast<int>(argv.size()), argv.data());
}

int Height(std::initializer_list<const char*> arguments) {
    auto argv = CommandLine(arguments);
    return ScreenHeightFromArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(ShowArguments, ReadsOnlyAWholeFinitePositiveTime) {
    struct Case {
        std::initializer_list<const char*> arguments;
        float seconds;
    };
    const Case cases[] = {
        {{}, 0.0f},
        {{"--t=30"}, 30.0f},
        {{"--t=101.5"}, 101.5f},
        {{"--t=0"}, 0.0f},
        {{"--t=-5"}, 0.0f},
        {{"--t="}, 0.0f},
        {{"--t=12s"}, 0.0f},
        {{"--t=inf"}, 0.0f},
        {{"--t=nan"}, 0.0f},
        {{"-t=30"}, 0.0f},
        {{"30"}, 0.0f},
        // The last one that reads counts; others on the line are ignored.
        {{"--t=10", "--t=20"}, 20.0f},
        {{"--t=10", "--t=bad"}, 10.0f},
        {{"--fullscreen", "--t=55"}, 55.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Seek(c.arguments), c.seconds)
            << (c.arguments.size() ? *c.arguments.begin() : "(none)");
    }
}

TEST(ShowArguments, DrawsAt1080OnlyWhenAskedExactly) {
    struct Case {
        std::initializer_list<const char*> arguments;
        int height;
    };
    const Case cases[] = {
        {{}, 720},
        {{"--size=1080"}, 1080},
        {{"--size=720"}, 720},
        {{"--size=1080p"}, 720},
        {{"--size=4320"}, 720},
        {{"--size=1080", "--size=720"}, 720},
        {{"--t=30", "--size=1080"}, 1080},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Height(c.arguments), c.height)
            << (c.arguments.size() ? *c.arguments.begin() : "(none)");
    }
}

}  // namespace
