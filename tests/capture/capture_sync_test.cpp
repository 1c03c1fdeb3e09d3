// Instrument syncs reach the scenes in the frame step right after their tick:
// the emblem's cubes grow in exactly the steps that follow a kick.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/memory.h"
#include "assets/embedded_assets.h"
#include "capture_session.h"
#include "demo/show_state.h"
#include "music/module_renderer.h"
#include "platform/headless/headless_gl.h"
#include "scene/scene_manager.h"
#include "scenes/logo_scene.h"

namespace {

constexpr int Fps = 60;
constexpr int Steps = 10 * Fps;

// The sample frames at which the kick (instrument 1) starts, from the module alone.
std::vector<std::uint64_t> KickFrames(std::uint64_t until) {
    struct Kicks final : NoteListener {
        void OnNoteStart(const NoteStart& start) override {
            if (start.instrument == 1) frames.push_back(start.frame);
        }
        std::vector<std::uint64_t> frames;
    } kicks;
    const auto module = EmbeddedSoundtrack();
    auto renderer = ModuleRenderer::Load(module.data(), module.size());
    std::vector<std::int16_t> pcm(2 * until);
    renderer->Render(pcm.data(), until, &kicks);
    return kicks.frames;
}

TEST(CaptureSyncTest, KicksPulseTheEmblemInTheStepAfterTheirTick) {
    std::string error;
    ASSERT_TRUE(OpenShow(720, &error)) << error;

    const std::uint64_t samplesPerStep = CaptureSession::SampleRate / Fps;
    std::set<std::int64_t> expected;
    for (std::uint64_t frame : KickFrames(Steps * samplesPerStep)) {
        // The first step whose mixed sound contains the tick.
        expected.insert(static_cast<std::int64_t>(frame / samplesPerStep) + 1);
    }
    ASSERT_GT(expected.size(), 10u);
    EXPECT_GE(*expected.begin(), 29) << "no kick before the first pattern at 0.48 s";

    CaptureSession session(Fps);
    session.Start();
    glEnable(GL_RASTERIZER_DISCARD);  // the pictures are not needed, only the scene's state
    std::set<std::int64_t> pulsed;
    float pulseBefore = 0;
    for (std::int64_t k = 0; k < Steps; ++k) {
        ASSERT_TRUE(session.Step(k));
        auto* logo = dynamic_cast<LogoScene*>(sceneManager->CurrentScene());
        ASSERT_NE(logo, nullptr);
        // A kick adds 2 before the step's update, which then lowers it by at most 10 * dt.
        if (k > 0 && logo->pulse > pulseBefore + 1.0f) pulsed.insert(k);
        pulseBefore = logo->pulse;
    }
    EXPECT_EQ(pulsed, expected);
    CloseHeadlessGl();
}

}  // namespace
