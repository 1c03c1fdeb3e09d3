#pragma once
// Command-line options of the capture tool.

#include <optional>
#include <string>
#include <vector>

#include "demo/timeline.h"

struct CaptureOptions {
    int width = 1280;  // the screen rendered: any the show draws (app/screen_size.h)
    int height = 720;
    int fps = 60;
    double from = 0.0;              // seconds of show time
    double to = ShowLengthSeconds;  // exclusive; the show ends there
    std::string out;                // MP4 path (default build/tessel<height>.mp4)
    std::string framesDir;          // PNG frames and a WAV instead of a video
    std::vector<double> stills;     // only these show times, as PNGs
    std::string contactSheet;       // one PNG with a frame of each scene
    int crf = 18;                   // x264 quality: 0 is lossless, 18 looks lossless
    int segment = -1;               // with segments > 0: render only span `segment` (0-based)
    int segments = 0;               //   of this many equal spans of the requested frames
    std::vector<std::string> join;  // segment videos to join (in order) into out
    int jobs = 1;                   // segment processes run on this machine, then joined
    bool stats = false;             // stage timings and CPU times at the end
    int progressFd = -1;            // a segment's progress, as lines, for the process that ran it
    bool help = false;
};

// Parses argv; on a bad option returns nothing and sets *error to one line.
std::optional<CaptureOptions> ParseCaptureOptions(int argc, char** argv, std::string* error);

// The run's output: the --frames-dir, else the video.
const std::string& OutputName(const CaptureOptions& options);

std::string CaptureUsage();
