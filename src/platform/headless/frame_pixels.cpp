/*
 * Flips a bottom-up RGBA frame into top-down rows and sets every alpha byte to 255.
 */
#include "platform/headless/frame_pixels.h"

#include <algorithm>

void TopDownOpaque(const std::vector<std::uint8_t>& bottomUp, int width, int height,
                   std::vector<std::uint8_t>* picture) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    picture->resize(rowBytes * height);
    for (int row = 0; row < height; ++row) {
        // Picture row 0 is input row height - 1: for height 3, rows 2, 1, 0.
        const std::uint8_t* from = bottomUp.data() + rowBytes * (height - 1 - row);
        std::copy(from, from + rowBytes, picture->data() + rowBytes * row);
    }
    for (std::size_t i = 3; i < picture->size(); i += 4) (*picture)[i] = 255;
}
