/*
 * Opens one headless GL context per test suite, sized to the show's screen, and prepares it the
 * way the show does before rendering. Each test then starts from reset cube arrays and can read
 * back the frame or save it as a PNG.
 */
#include "gl_fixture.h"

#include "app/gl_state.h"
#include "app/memory.h"
#include "app/screen_size.h"
#include "app/system_init.h"
#include "platform/headless/headless_gl.h"
#include "platform/headless/png_writer.h"
#include "render/cube_arrays.h"
#include "render/cube_renderer.h"

int HeadlessGlTest::width = 0;
int HeadlessGlTest::height = 0;

void HeadlessGlTest::SetUpTestSuite() {
    width = ScreenWidth();
    height = ScreenHeight();
    std::string error;
    // An ASSERT here returns from the suite setup, so the later steps never run without a working
    // context.
    ASSERT_TRUE(OpenHeadlessGl(width, height, &error)) << error;
    ASSERT_EQ(SystemInit(), 1) << "the headless context cannot run the show";
    SetUpShowProjection();
    InitCubeRenderer();
}

void HeadlessGlTest::TearDownTestSuite() {
    FreeScratchArena();
    CloseHeadlessGl();
}

void HeadlessGlTest::SetUp() {
    ResetCubeArrays();
}

std::vector<std::uint8_t> HeadlessGlTest::Frame() {
    return ReadHeadlessFrame();
}

std::string HeadlessGlTest::SaveFrame(const std::vector<std::uint8_t>& rgba,
                                      const std::string& name) {
    // The folder comes from the build's TESSEL_TEST_OUTPUT_DIR definition, and the name gets a
    // .png extension.
    const std::string path = std::string(TESSEL_TEST_OUTPUT_DIR) + "/" + name + ".png";
    WritePng(path, width, height, rgba);
    return path;
}
