#pragma once
// Which frames a run draws and keeps, and the stills made of them. A run
// keeps either the frames of its video's span, or only the frames nearest
// the show times of --stills and of the contact sheet; the frames between
// are stepped without drawing.

#include <cstdint>
#include <string>
#include <vector>

#include "capture_frames.h"
#include "capture_options.h"

struct KeptFrames {
    bool stillsOnly = false;
    FrameSpan video{};                // the video's frames, unless stillsOnly
    std::vector<std::int64_t> still;  // --stills' frames, then the contact sheet's
    std::int64_t end = 0;             // the run steps frames [0, end)

    bool Video(std::int64_t k) const;
    bool Still(std::int64_t k) const;
};

KeptFrames ChooseKeptFrames(const CaptureOptions& options, FrameSpan span);

// The stills' pictures, taken on the encoder thread in frame order: each
// --stills frame written as a PNG, each contact sheet frame kept for the sheet.
class StillPictures {
public:
    StillPictures(const CaptureOptions& options, const KeptFrames& kept, int width, int height);
    // The frame as read back; false when a still cannot be written.
    bool Take(std::int64_t k, const std::vector<std::uint8_t>& readBack);
    // Once every frame is taken, with --contact-sheet.
    bool WriteSheet() const;

    // Where --stills go: the --frames-dir, else the current directory.
    static std::string Folder(const CaptureOptions& options);

private:
    const CaptureOptions& options;
    const KeptFrames& kept;
    int width, height;
    std::vector<std::uint8_t> picture;
    std::vector<std::vector<std::uint8_t>> sheetFrames;
};
