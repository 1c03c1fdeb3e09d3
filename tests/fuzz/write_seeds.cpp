// Writes the music tests' small modules as XM files into the directory given:
// seeds for the load-and-render fuzzer, next to the soundtrack itself.

#include <cstdio>
#include <string>

#include "music_test_modules.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const struct {
        const char* name;
        xm::Module module;
    } seeds[] = {
        {"case.xm", music_test::CaseModule()},
        {"tone.xm", music_test::ToneModule()},
        {"flow.xm", music_test::FlowModule()},
    };
    for (const auto& seed : seeds) {
        const auto bytes = xm::Write(seed.module);
        const std::string path = std::string(argv[1]) + "/" + seed.name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
