#pragma once
// What the programs read from their command line: nothing but an optional
// --t=SECONDS, the show time to start from (the page's #t= hands it to the
// browser program; natively it shows one scene without the minutes before it).

// The last --t= argument that reads as a finite number above 0 in whole:
// "--t=30", "--t=101.5"; 0 (the start) when there is none. Anything else on
// the command line is ignored, as before it was read at all.
float SeekFromArguments(int argc, char** argv);
