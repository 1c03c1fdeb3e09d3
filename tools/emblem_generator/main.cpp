// emblem_generator OUTPUT: draws the opening emblem into OUTPUT (emblem.rgba).
#include <cstdio>
#include <fstream>

#include "emblem_drawing.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.rgba\n", argv[0]);
        return 2;
    }
    // The whole file is built in memory before the output is opened.
    const auto file = EncodeEmblemFile(DrawEmblemCoverage());
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // A failed open leaves the stream failed as well, so this one check covers both opening and
    // writing.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
