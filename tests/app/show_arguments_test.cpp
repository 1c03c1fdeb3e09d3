// The command line the programs read: --t=SECONDS, a start part-way,
// --size=, the screen the show draws at, and --loop.
#include "app/show_arguments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

namespace {

// Puts the program name in front of the arguments, as a real argv has. The const_cast is there
// only to fit the readers' char** parameter.
std::vector<char*> CommandLine(std::initializer_list<const char*> arguments) {
    std::vector<char*> argv{const_cast<char*>("tessel720")};
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    return argv;
}

float Seek(std::initializer_list<const char*> arguments) {
    auto argv = CommandLine(arguments);
    return SeekFromArguments(static_cast<int>(argv.size()), argv.data());
}

// Readable times are digits with an optional leading plus and an optional fraction that has digits
// on both sides of the point. Anything unreadable, negative, or at or past 140 seconds gives 0, as
// "--t=140" and "--t=9999" show. Only the exact "--t=" prefix counts.
TEST(ShowArguments, ReadsOnlyATimeInTheShowWrittenAsThePageWritesIt) {
    struct Case {
        std::initializer_list<const char*> arguments;
        float seconds;
    };
    const Case cases[] = {
        {{}, 0.0f},
        {{"--t=30"}, 30.0f},
        {{"--t=101.5"}, 101.5f},
        {{"--t=0"}, 0.0f},
        {{"--t=+30"}, 30.0f},
        {{"--t=139.999"}, 139.999f},
        {{"--t=-5"}, 0.0f},
        {{"--t=140"}, 0.0f},  // the show's end is past every time in it
        {{"--t=9999"}, 0.0f},
        {{"--t="}, 0.0f},
        {{"--t=12s"}, 0.0f},
        {{"--t=inf"}, 0.0f},
        {{"--t=nan"}, 0.0f},
        {{"--t=1e2"}, 0.0f},
        {{"--t=.5"}, 0.0f},
        {{"--t=5."}, 0.0f},
        {{"--t= 30"}, 0.0f},
        {{"--t=0x10"}, 0.0f},
        {{"-t=30"}, 0.0f},
        {{"30"}, 0.0f},
        // The last one that reads counts; others on the line are ignored.
        {{"--t=10", "--t=20"}, 20.0f},
        {{"--t=10", "--t=bad"}, 10.0f},
        {{"--fullscreen", "--t=55"}, 55.0f},
    };
    // The failure message names only the first argument of a case, or "(none)" when there are
    // none.
    for (const Case& c : cases) {
        EXPECT_EQ(Seek(c.arguments), c.seconds)
            << (c.arguments.size() ? *c.arguments.begin() : "(none)");
    }
}

// The page reads #t= by ShowTimePattern itself: the program's reader takes
// exactly the texts the pattern does (within the show's span).
TEST(ShowArguments, ShowTimeReaderAgreesWithThePagesPattern) {
    // The pattern is compiled with std::regex's default ECMAScript grammar.
    const std::regex pattern(ShowTimePattern);
    for (const char* text :
         {"0",  "30",  "+30",  "-5",  "101.5", "007",   "1.25", "",    "+",   "-",   ".",  ".5",
          "5.", "1e2", "0x10", " 30", "30 ",   "1.2.3", "inf",  "nan", "3,5", "+-3", "12s"}) {
        float seconds = 0.0f;
        const bool read = ReadShowTime(text, &seconds);
        // A text with a negative value, such as "-5", must be refused by the reader even where the
        // pattern matches it. A lone "-" reads as 0, so it is not counted as negative here and
        // follows the pattern alone.
        const bool negative = text[0] == '-' && std::strtof(text, nullptr) < 0.0f;
        EXPECT_EQ(read, std::regex_match(text, pattern) && !negative) << '"' << text << '"';
    }
}

// A bare height gets the 16:9 width: 1080 gives 1920, 1440 gives 2560, and 720 gives 1280.
// Explicit sizes and "desktop" are kept as given, and with no --size the request is BuildSize with
// both dimensions at 0.
TEST(ShowArguments, SizeIsAHeightAWidthByHeightOrTheDesktop) {
    struct Case {
        std::initializer_list<const char*> arguments;
        SizeRequest::Kind kind;
        int width, height;
    };
    const Case cases[] = {
        {{}, SizeRequest::BuildSize, 0, 0},
        {{"--size=1080"}, SizeRequest::Fixed, 1920, 1080},
        {{"--size=1440"}, SizeRequest::Fixed, 2560, 1440},
        {{"--size=2560x1440"}, SizeRequest::Fixed, 2560, 1440},
        {{"--size=3840x2160"}, SizeRequest::Fixed, 3840, 2160},
        {{"--size=640x360"}, SizeRequest::Fixed, 640, 360},
        // 768 rows are 1365.3 pixels wide: either whole width is 16:9 enough.
        {{"--size=1366x768"}, SizeRequest::Fixed, 1366, 768},
        {{"--size=1365x768"}, SizeRequest::Fixed, 1365, 768},
        {{"--size=desktop"}, SizeRequest::Desktop, 0, 0},
        // The last one counts, as with --t=.
        {{"--size=1080", "--size=720"}, SizeRequest::Fixed, 1280, 720},
        {{"--size=2160", "--size=desktop"}, SizeRequest::Desktop, 0, 0},
        {{"--t=30", "--loop", "--size=1080"}, SizeRequest::Fixed, 1920, 1080},
    };
    // The last argument names the case in any failure message, because it is the one that decides
    // the result.
    for (const Case& c : cases) {
        auto argv = CommandLine(c.arguments);
        SizeRequest request;
        std::string error;
        ASSERT_TRUE(SizeFromArguments(static_cast<int>(argv.size()), argv.data(), &request, &error))
            << error;
        EXPECT_EQ(request.kind, c.kind) << argv.back();
        EXPECT_EQ(request.width, c.width) << argv.back();
        EXPECT_EQ(request.height, c.height) << argv.back();
    }
}

// A size the show cannot draw is refused with a word on what is wrong, and
// the request is left as it was.
TEST(ShowArguments, RefusesASizeTheShowCannotDraw) {
    struct Case {
        const char* argument;
        const char* says;
    };
    // Malformed texts, an upper-case X, "Desktop" in capitals and a width too large all read as
    // "is not a size". Heights outside the range, such as 100, 359 or 4320, are refused by their
    // row count. A width that is not 16:9 for its height is also refused: 1368 at 768 rows is
    // refused, where 1365 and 1366 are accepted.
    const Case cases[] = {
        {"--size=abc", "is not a size"},          {"--size=", "is not a size"},
        {"--size=1080p", "is not a size"},        {"--size=-720", "is not a size"},
        {"--size=1920x", "is not a size"},        {"--size=x1080", "is not a size"},
        {"--size=1920X1080", "is not a size"},    {"--size=100x100", "has 100 rows"},
        {"--size=359", "has 359 rows"},           {"--size=4320", "has 4320 rows"},
        {"--size=99999x99999", "has 99999 rows"}, {"--size=999999x1080", "is not a size"},
        {"--size=1000x1000", "is not 16:9"},      {"--size=1920x1200", "is not 16:9"},
        {"--size=1368x768", "is not 16:9"},       {"--size=Desktop", "is not a size"},
    };
    for (const Case& c : cases) {
        // A valid --size=1440 comes first, so a later bad size must still fail the whole read.
        auto argv = CommandLine({"--size=1440", c.argument});
        // The request starts at 7x7 so the test can see that a refusal leaves it untouched.
        SizeRequest request{SizeRequest::Fixed, 7, 7};
        std::string error;
        EXPECT_FALSE(
            SizeFromArguments(static_cast<int>(argv.size()), argv.data(), &request, &error))
            << c.argument;
        EXPECT_NE(error.find(c.argument), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(request.width, 7) << c.argument;
    }
}

// Finds the largest 16:9 screen inside an area. It is limited by the height when the area is wider
// than 16:9 and by the width when it is taller. For example, 2560x1600 gives 2560x1440, 3440x1440
// gives 2560x1440, and 1366x768 gives 1365x768 with the width rounded down. It tops out at
// 3840x2160, and anything under 640x360 does not fit: 639 wide allows only 359 rows.
TEST(ShowArguments, LargestScreenInsideADesktopIsItsWidestOrTallest16By9) {
    struct Case {
        int areaWidth, areaHeight;
        bool fits;
        int width, height;
    };
    const Case cases[] = {
        {1920, 1080, true, 1920, 1080},
        {2560, 1600, true, 2560, 1440},
        {1280, 1024, true, 1280, 720},
        {3440, 1440, true, 2560, 1440},
        {1366, 768, true, 1365, 768},
        {7680, 4320, true, 3840, 2160},
        {5120, 2160, true, 3840, 2160},
        {640, 360, true, 640, 360},
        {639, 480, false, 0, 0},
        {1920, 359, false, 0, 0},
        {0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        int width = 0;
        int height = 0;
        EXPECT_EQ(LargestScreenInside(c.areaWidth, c.areaHeight, &width, &height), c.fits)
            << c.areaWidth << "x" << c.areaHeight;
        // Width and height are not checked when nothing fits.
        if (!c.fits) continue;
        EXPECT_EQ(width, c.width) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(height, c.height) << c.areaWidth << "x" << c.areaHeight;
    }
}

TEST(ShowArguments, LoopOnlyWhenAskedExactly) {
    auto with = CommandLine({"--t=135", "--loop"});
    // Near misses like "--loops", "-loop" and a bare "loop" must not turn looping on; only the
    // exact "--loop" does.
    auto without = CommandLine({"--loops", "-loop", "loop"});
    EXPECT_TRUE(LoopFromArguments(static_cast<int>(with.size()), with.data()));
    EXPECT_FALSE(LoopFromArguments(static_cast<int>(without.size()), without.data()));
}

}  // namespace
