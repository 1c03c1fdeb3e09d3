/*
 * Builds the contact sheet: each RGBA frame is shrunk by a box filter to a third of its size and
 * placed in a grid three tiles wide, with grey borders around and between the tiles, and the
 * result is written as one PNG. Frames fill the grid row by row, in the order given.
 */
#include "contact_sheet.h"

#include "platform/headless/png_writer.h"

const double ContactSheetTimes[6] = {12.0, 35.0, 58.0, 85.0, 97.5, 112.0};

namespace {
constexpr int Shrink = 3;  // each frame at a third of its size
constexpr int Columns = 3;
constexpr int Gap = 4;
}  // namespace

bool WriteContactSheet(const std::string& path,
                       const std::vector<std::vector<std::uint8_t>>& frames, int width,
                       int height) {
    const int tileWidth = width / Shrink, tileHeight = height / Shrink;
    // Rows round up: 6 frames make 2 rows, 7 would make 3.
    const int rows = (static_cast<int>(frames.size()) + Columns - 1) / Columns;
    // For 1280x720 frames the tiles are 426x240, so six frames give a sheet 3*426 + 4*4 = 1294
    // wide and 2*240 + 3*4 = 492 high.
    const int sheetWidth = Columns * tileWidth + (Columns + 1) * Gap;
    const int sheetHeight = rows * tileHeight + (rows + 1) * Gap;
    // A dark grey between the tiles, so that black scenes keep their edges.
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sheetWidth) * sheetHeight * 4, 48);
    // Only the alpha bytes are set here, so every pixel of the sheet is opaque.
    for (std::size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;

    for (std::size_t f = 0; f < frames.size(); ++f) {
        const int left = Gap + static_cast<int>(f % Columns) * (tileWidth + Gap);
        const int top = Gap + static_cast<int>(f / Columns) * (tileHeight + Gap);
        for (int y = 0; y < tileHeight; ++y) {
            for (int x = 0; x < tileWidth; ++x) {
                // Box filter over the Shrink x Shrink source pixels.
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < Shrink; ++dy) {
                        for (int dx = 0; dx < Shrink; ++dx) {
                            // Source rows are indexed in the order the frames store them, so each
                            // tile keeps that row order.
                            const std::size_t at =
                                (static_cast<std::size_t>(y * Shrink + dy) * width + x * Shrink +
                                 dx) *
                                    4 +
                                c;
                            sum += frames[f][at];
                        }
                    }
                    // Only the three colour channels are averaged; alpha keeps the 255 from the
                    // fill. Source columns past 3*tileWidth, such as the last 2 of 1280, are never
                    // read.
                    sheet[(static_cast<std::size_t>(top + y) * sheetWidth + left + x) * 4 + c] =
                        static_cast<std::uint8_t>(sum / (Shrink * Shrink));
                }
            }
        }
    }
    return WritePng(path, sheetWidth, sheetHeight, sheet);
}
