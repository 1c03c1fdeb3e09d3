#pragma once
// What the programs read from their command line: an optional --t=SECONDS,
// the show time to start from (the page's #t= hands it to the browser
// program; natively it shows one scene without the minutes before it);
// --size=, the screen the show draws at; --loop, the show begun again after
// its end until the user quits. Anything else on the line is ignored.

#include <string>

// A time in the show as --t= and the page's #t= write it: digits, then a
// point and digits if need be, an optional sign before them ("30", "101.5").
// The page reads the same pattern (the build copies it into the page).
constexpr const char* ShowTimePattern = "^[+-]?[0-9]+([.][0-9]+)?$";

// Reads text as ShowTimePattern has it; true for a time in the show, 0 or
// more and before its end.
bool ReadShowTime(const char* text, float* seconds);

// The last --t= argument that ReadShowTime takes: "--t=30", "--t=101.5"; 0
// (the start) when there is none.
float SeekFromArguments(int argc, char** argv);

// What --size= asks for: nothing (the program's own size), a screen of
// width x height, or the desktop's own resolution.
struct SizeRequest {
    enum Kind { BuildSize, Fixed, Desktop };
    Kind kind = BuildSize;
    int width = 0;
    int height = 0;
};

// A screen size as text: a height of 360 to 2160 rows ("1440", the width
// 16:9 of it) or "WIDTHxHEIGHT" at 16:9 ("2560x1440"). False, with one line
// in *error saying what is wrong, for anything else.
bool ParseScreenSize(const std::string& text, int* width, int* height, std::string* error);

// The last --size= argument: a size ParseScreenSize takes, or "desktop".
// False, with *error naming the argument and what is wrong, for any other.
bool SizeFromArguments(int argc, char** argv, SizeRequest* request, std::string* error);

// The largest screen the show draws (16:9, at most 2160 rows) inside an
// area of width x height: 2560x1600 -> 2560x1440, 3440x1440 -> 2560x1440.
// False when not even 360 rows fit.
bool LargestScreenInside(int areaWidth, int areaHeight, int* width, int* height);

// True when --loop is on the line.
bool LoopFromArguments(int argc, char** argv);
