// icon_generator OUTPUT.ico: draws the programs' icon from the emblem the show
// opens with (compiled in from assets/emblem.rgba) and writes it to OUTPUT
// (assets/tessel.ico), at the sizes Windows asks for: 16 (title bar, small
// views), 24 (taskbar at 150%), 32 (Alt+Tab, taskbar), 48 (Explorer's medium
// view) and 256 (large views, scaled down as needed).
#include <cstdio>
#include <fstream>
#include <string>

#include "assets/embedded_assets.h"
#include "ico_file.h"
#include "icon_drawing.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ico\n", argv[0]);
        return 2;
    }
    std::string error;
    const auto emblem = DecodeEmblem(EmbeddedEmblem(), &error);
    if (!emblem) {
        std::fprintf(stderr, "icon_generator: the emblem: %s\n", error.c_str());
        return 1;
    }
    std::vector<Rgba8Image> images;
    for (int size : {16, 24, 32, 48, 256}) images.push_back(DrawIcon(*emblem, size));
    const auto file = EncodeIcoFile(images);
    if (file.empty()) {
        std::fprintf(stderr, "icon_generator: the PNG encoder failed\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "icon_generator: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
