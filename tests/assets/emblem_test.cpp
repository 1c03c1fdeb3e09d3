// The embedded emblem: its header, opaque grey pixels, and exactly the
// pure-white pixels the opening scene builds its cubes from, in their box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "platform/headless/png_writer.h"

namespace {

// Reads four bytes at the offset as a little-endian unsigned 32-bit value. The top byte is cast to
// 32 bits before the shift by 24. For example, bytes 00 00 01 00 give 65536.
std::uint32_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST(Emblem, HeaderAndSize) {
    const auto e = EmbeddedEmblem();
    // A 16-byte header followed by 256 × 256 pixels of four bytes each, 262160 bytes in all.
    ASSERT_EQ(e.size(), 16u + 256u * 256u * 4u);
    EXPECT_EQ(Word(e, 0), 65536u);
    EXPECT_EQ(Word(e, 4), 256u);
    EXPECT_EQ(Word(e, 8), 256u);
    EXPECT_EQ(Word(e, 12), 0u);
}

TEST(Emblem, GreyOnOpaqueBlackWith9289PureWhitePixelsInTheBox) {
    const auto e = EmbeddedEmblem();
    ASSERT_EQ(e.size(), 16u + 256u * 256u * 4u);
    const std::uint8_t* pixels = e.data() + 16;
    int white = 0;
    int whiteInBox = 0;
    int edge = 0;
    for (int row = 0; row < 256; ++row) {
        for (int col = 0; col < 256; ++col) {
            // Pixels are stored row by row, four bytes each, so row 1, col 2 starts at (256 + 2) ×
            // 4 = 1032.
            const std::uint8_t* px = pixels + (row * 256 + col) * 4;
            ASSERT_EQ(px[3], 255) << "alpha at row " << row << " col " << col;
            ASSERT_TRUE(px[0] == px[1] && px[1] == px[2])
                << "grey at row " << row << " col " << col;
            if (px[0] == 255) {
                ++white;
                // The box bounds are inclusive. Because the two counts below must both be 9289, no
                // pure-white pixel may lie outside rows 49..205 and columns 51..207.
                whiteInBox += row >= 49 && row <= 205 && col >= 51 && col <= 207;
            } else if (px[0] != 0) {
                // Counts grey values strictly between black and white.
                ++edge;
            }
        }
    }
    EXPECT_EQ(white, 9289);
    EXPECT_EQ(whiteInBox, 9289);
    EXPECT_GT(edge, 500) << "anti-aliased edges";
    // Checks the first channel of the top-left pixel.
    EXPECT_EQ(pixels[0], 0) << "black background";

    // A preview to look at.
    std::vector<std::uint8_t> rgba(pixels, pixels + 256 * 256 * 4);
    EXPECT_TRUE(WritePng(std::string(TESSEL_TEST_OUTPUT_DIR) + "/emblem.png", 256, 256, rgba));
}

}  // namespace
