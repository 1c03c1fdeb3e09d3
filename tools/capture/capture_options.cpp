/*
 * Turns tessel-capture's command line into a checked CaptureOptions. ParseCaptureOptions walks
 * argv left to right: flags with no value set a field, --join takes every following argument up to
 * the next one starting with --, and each option in TakesValue hands its next argument to
 * SetValue. SetValue parses that argument through ParseNumber, ParseWhole or the option's own
 * parser. Only after all of argv has been read does CheckTogether reject conflicting combinations,
 * and the default output name is then filled in from the final height. Each failure stores a
 * message in *error, which main prints as bad usage.
 */
#include "capture_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/screen_size.h"
#include "app/show_arguments.h"

namespace {

// The show's end as the options and their messages write it.
const std::string ShowEnd = std::to_string(static_cast<int>(ShowLengthSeconds));

// %s is the show's end.
constexpr char UsageFormat[] =
    "Usage: tessel-capture [options]\n"
    "Renders the show offline, frame by frame on a virtual clock, with its soundtrack.\n"
    "\n"
    "  --size H|WxH         the screen to render: a height of 360 to 2160 rows (1440; the\n"
    "                       width 16:9 of it, made even) or WIDTHxHEIGHT at 16:9 (2560x1440);\n"
    "                       default 720 (1280x720). Videos need an even width and height\n"
    "  --fps N              frames per second, 1..240 (default 60)\n"
    "  --from S --to S      show time span in seconds, 0..%s (default the whole show);\n"
    "                       the show is still simulated from 0 so every scene is as live\n"
    "  --out PATH           MP4 to write: H.264 video (BT.709, TV range), AAC audio\n"
    "                       (default build/tessel<height>.mp4)\n"
    "  --frames-dir DIR     write PNG frames (frame-000000.png, ...) and soundtrack.wav instead\n"
    "  --stills T1,T2,...   write only the frames at these show times, as DIR/still-<T>.png\n"
    "                       (DIR from --frames-dir, default the current directory)\n"
    "  --contact-sheet PATH write one PNG with a frame of each of the six scenes\n"
    "  --crf N              x264 quality, 0..51 (default 18; 0 is lossless)\n"
    "  --jobs N             render N segments in N processes on this machine, then join them\n"
    "  --segment I/N        render only the I-th (0..N-1) of N equal spans of the frames asked,\n"
    "                       as a video of its own (no sound) or into --frames-dir with the\n"
    "                       frames' numbers of the whole span (no soundtrack.wav)\n"
    "  --join PART... --out FILE\n"
    "                       join segment videos, in order, without re-encoding and add the\n"
    "                       soundtrack of the span (give the same --size, --fps, --from, --to)\n"
    "  --stats              print where the time went: stages per frame, CPU time per thread\n"
    "  --help               show this text\n";

// The whole text must be a finite number: errno is cleared so only this call's range error counts,
// *end rejects trailing text such as 12s, and isfinite rejects inf and nan.
bool ParseNumber(const std::string& text, double* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

// Always false, so a branch can write parse(...) || Fail(...) to set the message and yield false.
bool Fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

// The text is parsed as a double and then required to be whole, so 3.0 and 1e2 pass as 3 and 100
// where the range allows, while 2.5 fails.
bool ParseWhole(const std::string& text, int low, int high, int* value) {
    double number = 0;
    if (!ParseNumber(text, &number) || number != std::floor(number) || number < low ||
        number > high) {
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

// --size: a height gives the width 16:9 of it, made even where it is odd
// (one more pixel is still 16:9 within a pixel), so that any height makes a
// video; H.264 in 4:2:0 needs an even width.
bool ParseSize(const std::string& text, CaptureOptions* options, std::string* error) {
    int width = 0, height = 0;
    std::string why;
    if (!ParseScreenSize(text, &width, &height, &why)) return Fail(error, "--size " + why);
    // Only a bare height is evened: for WxH the width stays as given, and CheckTogether rejects an
    // odd one when a video is written.
    if (text.find('x') == std::string::npos && width % 2 != 0) ++width;
    options->width = width;
    options->height = height;
    return true;
}

bool ParseSegment(const std::string& text, CaptureOptions* options) {
    const auto slash = text.find('/');
    return slash != std::string::npos &&
           ParseWhole(text.substr(slash + 1), 1, 10000, &options->segments) &&
           ParseWhole(text.substr(0, slash), 0, options->segments - 1, &options->segment);
}

bool ParseStills(const std::string& list, std::vector<double>* stills, std::string* error) {
    std::stringstream stream(list);
    std::string item;
    // Items are split on commas and appended, so a second --stills adds to the first; an empty
    // item, as in 1,,2, fails because ParseNumber rejects empty text.
    while (std::getline(stream, item, ',')) {
        double t = 0;
        // A still must lie strictly before the show's end, unlike --to, which may equal it.
        if (!ParseNumber(item, &t) || t < 0 || t >= ShowLengthSeconds) {
            return Fail(error, "--stills takes show times in seconds from 0 to below " + ShowEnd +
                                   ", got '" + item + "'");
        }
        stills->push_back(t);
    }
    if (stills->empty()) return Fail(error, "--stills needs at least one time");
    return true;
}

bool TakesValue(const std::string& option) {
    // Every option listed consumes the next argument, whatever it looks like. --progress-fd is not
    // in the usage text; RunJobs passes it to the processes it starts.
    return option == "--size" || option == "--fps" || option == "--from" || option == "--to" ||
           option == "--out" || option == "--frames-dir" || option == "--stills" ||
           option == "--contact-sheet" || option == "--crf" || option == "--segment" ||
           option == "--jobs" || option == "--progress-fd";
}

// False, with *error set, when the value does not fit the option.
bool SetValue(const std::string& option, const std::string& value, CaptureOptions* options,
              std::string* error) {
    double number = 0;
    bool ok = true;
    if (option == "--size") {
        ok = ParseSize(value, options, error);
    } else if (option == "--fps") {
        // Whole numbers only, so 30.5 fails, but text such as 6e1 is accepted as 60.
        ok = (ParseNumber(value, &number) && number == std::floor(number) && number >= 1 &&
              number <= 240) ||
             Fail(error, "--fps takes a whole number from 1 to 240, got '" + value + "'");
        if (ok) options->fps = static_cast<int>(number);
    } else if (option == "--from" || option == "--to") {
        ok = (ParseNumber(value, &number) && number >= 0 && number <= ShowLengthSeconds) ||
             Fail(error, option + " takes seconds from 0 to " + ShowEnd + ", got '" + value + "'");
        // The conditional picks which member to assign, so --from and --to share one range check.
        if (ok) (option == "--from" ? options->from : options->to) = number;
    } else if (option == "--out") {
        options->out = value;
    } else if (option == "--frames-dir") {
        options->framesDir = value;
    } else if (option == "--stills") {
        ok = ParseStills(value, &options->stills, error);
    } else if (option == "--contact-sheet") {
        options->contactSheet = value;
    } else if (option == "--crf") {
        ok = ParseWhole(value, 0, 51, &options->crf) ||
             Fail(error, "--crf takes a whole number from 0 to 51, got '" + value + "'");
    } else if (option == "--segment") {
        ok = ParseSegment(value, options) ||
             Fail(error, "--segment takes I/N with 0 <= I < N, got '" + value + "'");
    } else if (option == "--jobs") {
        ok = ParseWhole(value, 1, 256, &options->jobs) ||
             Fail(error, "--jobs takes a whole number from 1 to 256, got '" + value + "'");
    } else if (option == "--progress-fd") {
        ok = ParseWhole(value, 0, 1 << 20, &options->progressFd) ||
             Fail(error, "--progress-fd takes a file descriptor, got '" + value + "'");
    }
    // Runs after every branch, so even options that take any text, like --out, refuse an empty
    // value; when ok is already false this second message is never made and the branch's message
    // stays.
    return ok && (!value.empty() || Fail(error, option + " needs a non-empty value"));
}

// The span's ends in order, and options that do not go together.
bool CheckTogether(const CaptureOptions& options, std::string* error) {
    // Equal ends are rejected too, so the span always has some length.
    if (options.from >= options.to) return Fail(error, "--from must be before --to");
    const bool stills = !options.stills.empty() || !options.contactSheet.empty();
    const bool split = options.segments > 0 || options.jobs > 1 || !options.join.empty();
    if (stills && split) {
        return Fail(error, "--stills and --contact-sheet render single frames, not segments");
    }
    // The bools add as 0 or 1, so any two of the three modes sum to 2 and fail.
    if ((options.segments > 0) + (options.jobs > 1) + !options.join.empty() > 1) {
        return Fail(error, "--segment, --jobs and --join go one at a time");
    }
    if (!options.join.empty() && !options.framesDir.empty()) {
        return Fail(error, "--join writes a video; segments in a --frames-dir need no joining");
    }
    // PNG frames and stills take any size; only an encoded video needs both sides even.
    const bool video = options.framesDir.empty() && !stills;
    if (video && (options.width % 2 != 0 || options.height % 2 != 0)) {
        return Fail(error, "--size " + std::to_string(options.width) + "x" +
                               std::to_string(options.height) +
                               ": a video (H.264, 4:2:0) needs an even width and height");
    }
    return true;
}

}  // namespace

std::string CaptureUsage() {
    // Room for the format plus ShowEnd in place of %s.
    char usage[sizeof UsageFormat + 16];
    std::snprintf(usage, sizeof usage, UsageFormat, ShowEnd.c_str());
    return usage;
}

const std::string& OutputName(const CaptureOptions& options) {
    // The frames directory, when set, names the output in place of --out.
    return options.framesDir.empty() ? options.out : options.framesDir;
}

std::optional<CaptureOptions> ParseCaptureOptions(int argc, char** argv, std::string* error) {
    CaptureOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // --help returns at once, so later arguments and CheckTogether are never looked at.
        if (option == "--help" || option == "-h") {
            options.help = true;
            return options;
        }
        if (option == "--stats") {
            options.stats = true;
            continue;
        }
        if (option == "--join") {
            // Join parts run until an argument that starts with --, so a part whose path starts
            // that way cannot be given here.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
                options.join.push_back(argv[++i]);
            }
            if (options.join.empty()) {
                *error = "--join needs the segment videos to join";
                return std::nullopt;
            }
            continue;
        }
        if (!TakesValue(option)) {
            *error = "unknown option '" + option + "' (see --help)";
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            *error = option + " needs a value";
            return std::nullopt;
        }
        // The value is taken even if it starts with --: --out --fps sets out to the text --fps.
        if (!SetValue(option, argv[++i], &options, error)) return std::nullopt;
    }
    if (!CheckTogether(options, error)) return std::nullopt;
    // The default name uses the final height, so --size 1080 gives build/tessel1080.mp4 wherever
    // --size stands.
    if (options.out.empty()) {
        options.out = "build/tessel" + std::to_string(options.height) + ".mp4";
    }
    return options;
}
