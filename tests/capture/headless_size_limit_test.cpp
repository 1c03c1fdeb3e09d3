// A framebuffer beyond what the driver draws is refused when the context is
// made, saying the limits, rather than left incomplete or drawn cut (a
// viewport is clamped to GL_MAX_VIEWPORT_DIMS without a word). The capture
// tool reports the refusal as it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_gl.h"

namespace {

TEST(HeadlessSizeLimitTest, SizeBeyondTheDriversLimitsIsRefusedWithThem) {
    std::string error;
    // Wider than any driver's renderbuffers today (llvmpipe's are 16384).
    EXPECT_FALSE(OpenHeadlessGl(40000, 64, &error));
    EXPECT_EQ(error.rfind("40000x64 is larger than this OpenGL draws: at most ", 0), 0u) << error;
    EXPECT_NE(error.find("GL_MAX_VIEWPORT_DIMS"), std::string::npos) << error;
    EXPECT_NE(error.find("GL_MAX_RENDERBUFFER_SIZE"), std::string::npos) << error;

    // Nothing is left open: the largest screen the show draws opens after it.
    ASSERT_TRUE(OpenHeadlessGl(3840, 2160, &error)) << error;
    EXPECT_GT(HeadlessDepthBits(), 0);
    CloseHeadlessGl();
}

}  // namespace
