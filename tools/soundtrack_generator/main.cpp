// soundtrack_generator OUTPUT: composes and synthesises the show's
// soundtrack and writes it as an XM module to OUTPUT (soundtrack.xm).
#include <cstdio>
#include <exception>
#include <fstream>

#include "soundtrack.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.xm\n", argv[0]);
        return 2;
    }
    try {
        const auto bytes = BuildSoundtrack();
        std::ofstream out(argv[1], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundtrack_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
