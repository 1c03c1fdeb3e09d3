#include "capture_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

const char CaptureUsage[] =
    "Usage: tessel-capture [options]\n"
    "Renders the show offline, frame by frame on a virtual clock, with its soundtrack.\n"
    "\n"
    "  --size 720|1080      screen size of the build to render (default 720: 1280x720)\n"
    "  --fps N              frames per second, 1..240 (default 60)\n"
    "  --from S --to S      show time span in seconds, 0..140 (default the whole show);\n"
    "                       the show is still simulated from 0 so every scene is as live\n"
    "  --out PATH           MP4 to write: H.264 video, AAC audio (default build/tessel<size>.mp4)\n"
    "  --frames-dir DIR     write PNG frames (frame-000000.png, ...) and soundtrack.wav instead\n"
    "  --stills T1,T2,...   write only the frames at these show times, as DIR/still-<T>.png\n"
    "                       (DIR from --frames-dir, default the current directory)\n"
    "  --contact-sheet PATH write one PNG with a frame of each of the six scenes\n"
    "  --help               show this text\n";

namespace {

bool ParseNumber(const std::string& text, double* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

bool Fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

bool ParseStills(const std::string& list, std::vector<double>* stills, std::string* error) {
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ',')) {
        double t = 0;
        if (!ParseNumber(item, &t) || t < 0 || t >= 140.0) {
            return Fail(error, "--stills takes show times in seconds from 0 to below 140, got '" +
                                   item + "'");
        }
        stills->push_back(t);
    }
    if (stills->empty()) return Fail(error, "--stills needs at least one time");
    return true;
}

}  // namespace

std::optional<CaptureOptions> ParseCaptureOptions(int argc, char** argv, std::string* error) {
    CaptureOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            return options;
        }
        const bool takesValue = option == "--size" || option == "--fps" || option == "--from" ||
                                option == "--to" || option == "--out" || option == "--frames-dir" ||
                                option == "--stills" || option == "--contact-sheet";
        if (!takesValue) {
            *error = "unknown option '" + option + "' (see --help)";
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            *error = option + " needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        double number = 0;
        bool ok = true;
        if (option == "--size") {
            ok = (value == "720" || value == "1080") ||
                 Fail(error, "--size takes 720 or 1080, got '" + value + "'");
            if (ok) options.size = std::atoi(value.c_str());
        } else if (option == "--fps") {
            ok = (ParseNumber(value, &number) && number == std::floor(number) && number >= 1 &&
                  number <= 240) ||
                 Fail(error, "--fps takes a whole number from 1 to 240, got '" + value + "'");
            if (ok) options.fps = static_cast<int>(number);
        } else if (option == "--from" || option == "--to") {
            ok = (ParseNumber(value, &number) && number >= 0 && number <= 140) ||
                 Fail(error, option + " takes seconds from 0 to 140, got '" + value + "'");
            if (ok) (option == "--from" ? options.from : options.to) = number;
        } else if (option == "--out") {
            options.out = value;
        } else if (option == "--frames-dir") {
            options.framesDir = value;
        } else if (option == "--stills") {
            ok = ParseStills(value, &options.stills, error);
        } else if (option == "--contact-sheet") {
            options.contactSheet = value;
        }
        if (!ok) return std::nullopt;
        if (value.empty()) {
            *error = option + " needs a non-empty value";
            return std::nullopt;
        }
    }
    if (options.from >= options.to) {
        *error = "--from must be before --to";
        return std::nullopt;
    }
    if (options.out.empty()) {
        options.out = "build/tessel" + std::to_string(options.size) + ".mp4";
    }
    return options;
}
