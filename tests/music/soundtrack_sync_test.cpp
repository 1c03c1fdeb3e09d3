// The embedded soundtrack through the renderer, as the show hears it: its
// instrument notes over the 140 s of the show against what its pattern data
// says, and the fade that starts at 133 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "assets/embedded_assets.h"
#include "music/module_renderer.h"
#include "music_test_modules.h"
#include "xm_note_model.h"
#include "xm_read.h"

namespace {

using music_test::SampleRate;

// At 44100 Hz the show is 6174000 frames and the fade starts at 5865300; 7000 ms is 308700 frames,
// which ends the fade exactly at ShowFrames.
constexpr std::uint64_t ShowFrames = 140ull * SampleRate;
constexpr std::uint64_t FadeStartFrames = 133ull * SampleRate;
constexpr std::uint32_t FadeMilliseconds = 7000;
constexpr std::size_t BufferFrames = 1024;

class SoundtrackTest : public ::testing::Test {
protected:
    // An empty asset skips every test of the fixture instead of failing it.
    void SetUp() override {
        soundtrack = EmbeddedSoundtrack();
        if (soundtrack.empty()) GTEST_SKIP() << "the soundtrack asset is not generated yet";
    }
    std::span<const std::uint8_t> soundtrack;
};

TEST_F(SoundtrackTest, NotesOfTheShowMatchThePatternData) {
    xm::Module module;
    ASSERT_TRUE(xm::Read(soundtrack, module));
    const auto expectation = xm::ExpectedNoteStarts(module, ShowFrames);
    // front() is reached only when the list is not empty, since the message is streamed only on
    // failure.
    ASSERT_TRUE(expectation.unmodelled.empty()) << expectation.unmodelled.front();

    auto renderer = ModuleRenderer::Load(soundtrack.data(), soundtrack.size());
    ASSERT_TRUE(renderer);
    std::vector<NoteStart> notes;
    const auto started = std::chrono::steady_clock::now();
    music_test::RenderAll(*renderer, ShowFrames, BufferFrames, nullptr, &notes);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    std::printf("[ measure  ] rendered 140 s of the soundtrack in %.3f s of this thread\n",
                spent.count());

    // Counts first, then note by note in order, so the first mismatch names its index.
    ASSERT_EQ(notes.size(), expectation.notes.size());
    std::map<std::uint32_t, int> perInstrument;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        ASSERT_EQ(notes[i], music_test::AsNoteStart(expectation.notes[i])) << "note " << i;
        ++perInstrument[notes[i].instrument];
    }
    std::printf("[ measure  ] %zu notes in 140 s; per instrument:", notes.size());
    for (auto [instrument, count] : perInstrument) std::printf(" %u:%d", instrument, count);
    std::printf("\n");
}

// As in the show: the fade is asked for between two buffers once 133 s have
// passed, and silence arrives 7 s later, within one buffer of 140 s.
TEST_F(SoundtrackTest, FadeFrom133SecondsIsSilentAt140) {
    auto renderer = ModuleRenderer::Load(soundtrack.data(), soundtrack.size());
    ASSERT_TRUE(renderer);
    std::vector<std::int16_t> buffer(BufferFrames * 2);
    std::uint64_t lastSound = 0;
    int loudestInLastSecond = 0;
    bool fading = false;
    // Runs two seconds past the show, so any sound after the fade should have ended would still be
    // caught.
    while (renderer->FramesRendered() < ShowFrames + 2 * SampleRate) {
        // Asked once, at the first buffer boundary at or past 5865300: in 1024-frame steps that is
        // 5728 × 1024 = 5865472, 172 frames late, so silence falls near 6174172, inside one buffer
        // after the show.
        if (!fading && renderer->FramesRendered() >= FadeStartFrames) {
            renderer->SlideVolume(0.0f, FadeMilliseconds);
            fading = true;
        }
        const std::uint64_t first = renderer->FramesRendered();
        renderer->Render(buffer.data(), BufferFrames, nullptr);
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            // Samples are interleaved stereo, two per frame, so index 7 is frame first + 3.
            const std::uint64_t frame = first + i / 2;
            if (buffer[i] != 0) lastSound = std::max(lastSound, frame);
            // Frames 6129900 to 6173999, the show's last second.
            if (frame >= ShowFrames - SampleRate && frame < ShowFrames) {
                loudestInLastSecond = std::max(loudestInLastSecond, std::abs(int{buffer[i]}));
            }
        }
    }
    EXPECT_EQ(renderer->Volume(), 0.0f);
    // Sound must last until within one buffer of the show's end and stop within one buffer after
    // it.
    EXPECT_GE(lastSound + BufferFrames, ShowFrames);
    EXPECT_LT(lastSound, ShowFrames + BufferFrames);
    EXPECT_GT(loudestInLastSecond, 0) << "the music should still be heard, faintly, at 139 s";
}

}  // namespace
