#pragma once
// A headless GL context set up as the show sets up its window: entry points
// loaded, the perspective projection, culling and depth test, the cube
// renderer and the default cube arrays.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class HeadlessGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static std::vector<std::uint8_t> Frame();
    // Writes the frame to the test output folder and returns its path.
    static std::string SaveFrame(const std::vector<std::uint8_t>& rgba, const std::string& name);

    static int width;
    static int height;
};

struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    int count = 0;
};

// The bounding box of pixels for which keep(r, g, b) holds.
template <typename Predicate>
PixelBox FindPixels(const std::vector<std::uint8_t>& rgba, int width, int height, Predicate keep) {
    PixelBox box{width, height, -1, -1, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            if (!keep(p[0], p[1], p[2])) continue;
            ++box.count;
            if (x < box.left) box.left = x;
            if (x > box.right) box.right = x;
            if (y < box.top) box.top = y;
            if (y > box.bottom) box.bottom = y;
        }
    }
    return box;
}
