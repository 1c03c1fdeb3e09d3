// What the capture tool reaches: the show stepped at 60 frames a second on
// its virtual clock, without drawing, with its offline music. Prints
// "step digest" for each step named on the command line (in rising order).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture_session.h"
#include "show_digest.h"

int main(int argc, char** argv) {
    std::string error;
    if (!OpenShow(720, &error)) {
        std::fprintf(stderr, "seek_reference: %s\n", error.c_str());
        return 1;
    }
    CaptureSession session(60);
    session.Start();
    long k = 0;
    for (int arg = 1; arg < argc; ++arg) {
        const long wanted = std::strtol(argv[arg], nullptr, 10);
        for (; k <= wanted; ++k) session.Step(k, false);
        std::printf("%ld %llu\n", wanted, static_cast<unsigned long long>(ShowDigest()));
    }
    return 0;
}
