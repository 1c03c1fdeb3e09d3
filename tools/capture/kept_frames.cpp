/*
 * Decides which frame indices a run draws, and turns the kept frames into stills. ChooseKeptFrames
 * rounds each still time to a frame, taking --stills' times first and then the contact sheet's,
 * and sets where the run ends. StillPictures::Take then handles each frame as it is read back: it
 * writes the --stills PNGs and copies the sheet frames, finding each by its position in that list.
 * So the order of KeptFrames::still must match both lists.
 */
#include "kept_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "contact_sheet.h"
#include "platform/headless/frame_pixels.h"
#include "platform/headless/png_writer.h"

namespace {
std::string StillName(double t) {
    char name[48];
    // %07.3f pads to seven characters with three decimals, so t = 2.5 gives still-002.500.png.
    std::snprintf(name, sizeof name, "still-%07.3f.png", t);
    return name;
}
}  // namespace

bool KeptFrames::Video(std::int64_t k) const {
    return !stillsOnly && k >= video.first && k < video.end;
}

bool KeptFrames::Still(std::int64_t k) const {
    return std::find(still.begin(), still.end(), k) != still.end();
}

KeptFrames ChooseKeptFrames(const CaptureOptions& options, FrameSpan span) {
    KeptFrames kept;
    kept.stillsOnly = !options.stills.empty() || !options.contactSheet.empty();
    kept.video = span;
    std::vector<double> times = options.stills;
    if (!options.contactSheet.empty()) {
        times.insert(times.end(), std::begin(ContactSheetTimes), std::end(ContactSheetTimes));
    }
    for (double t : times) {
        // Rounds to the nearest frame: t = 1.25 at 30 fps is 37.5, which llround takes to frame
        // 38.
        kept.still.push_back(static_cast<std::int64_t>(std::llround(t * options.fps)));
    }
    kept.end =
        kept.stillsOnly ? *std::max_element(kept.still.begin(), kept.still.end()) + 1 : span.end;
    return kept;
}

StillPictures::StillPictures(const CaptureOptions& options, const KeptFrames& kept, int width,
                             int height)
    : options(options),
      kept(kept),
      width(width),
      height(height),
      sheetFrames(std::size(ContactSheetTimes)) {}

std::string StillPictures::Folder(const CaptureOptions& options) {
    return options.framesDir.empty() ? "." : options.framesDir;
}

bool StillPictures::Take(std::int64_t k, const std::vector<std::uint8_t>& readBack) {
    if (!kept.Still(k)) return true;
    TopDownOpaque(readBack, width, height, &picture);
    const std::size_t stills = options.stills.size();
    for (std::size_t i = 0; i < stills; ++i) {
        if (kept.still[i] == k && !WritePng(Folder(options) + "/" + StillName(options.stills[i]),
                                            width, height, picture)) {
            return false;
        }
    }
    // The sheet's frames sit after the --stills entries in still, hence the offset stills + i.
    for (std::size_t i = 0; i < sheetFrames.size() && !options.contactSheet.empty(); ++i) {
        if (kept.still[stills + i] == k) sheetFrames[i] = picture;
    }
    return true;
}

bool StillPictures::WriteSheet() const {
    return WriteContactSheet(options.contactSheet, sheetFrames, width, height);
}
