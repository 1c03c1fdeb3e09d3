#pragma once
// What the programs read from their command line: an optional --t=SECONDS,
// the show time to start from (the page's #t= hands it to the browser
// program; natively it shows one scene without the minutes before it), and,
// for the browser program only, which draws either size, --size=1080.

// The last --t= argument that reads as a finite number above 0 in whole:
// "--t=30", "--t=101.5"; 0 (the start) when there is none. Anything else on
// the command line is ignored, as before it was read at all.
float SeekFromArguments(int argc, char** argv);

// 1080 for a last --size= argument of exactly "1080", else 720.
int ScreenHeightFromArguments(int argc, char** argv);
