/*
 * Tests ModuleRenderer on modules built in code and written to XM bytes. The note starts it
 * reports are checked against a hand-worked list and against a pattern model, which is itself
 * first checked on that list. Other tests check that chunk size changes neither the sound nor
 * which render call reports a note, and that Restart replays the same song. They also check linear
 * volume slides, clamped slide targets, and that cut or damaged data is refused or renders without
 * crashing.
 */
#include "music/module_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "music_test_modules.h"
#include "xm_note_model.h"

namespace {

using music_test::CollectNotes;
using music_test::RenderAll;
using music_test::SampleRate;

std::unique_ptr<ModuleRenderer> LoadModule(const xm::Module& module) {
    const auto bytes = xm::Write(module);
    return ModuleRenderer::Load(bytes.data(), bytes.size());
}

// Keeps only notes whose tick lies before `ticks`, so the comparison covers one pass of the song
// and drops any note reported at or after that tick.
std::vector<NoteStart> FirstPass(std::vector<NoteStart> notes, std::uint64_t ticks) {
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                               [ticks](const NoteStart& n) { return n.tick >= ticks; }),
                notes.end());
    return notes;
}

TEST(ModuleRendererTest, CaseModuleStartsExactlyTheNotesOfTheRules) {
    auto renderer = LoadModule(music_test::CaseModule());
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->InstrumentCount(), 3);
    std::vector<NoteStart> notes;
    RenderAll(*renderer, music_test::CaseModuleTicks * music_test::TickFrames, 1024, nullptr,
              &notes);
    // The renderer must report exactly the listed notes, in the same order, and none besides.
    EXPECT_EQ(FirstPass(notes, music_test::CaseModuleTicks), music_test::CaseModuleNotes());
}

TEST(ModuleRendererTest, PatternModelAgreesWithHandWorkedCases) {
    // The model that checks the soundtrack must itself get the cases right.
    const auto expectation = xm::ExpectedNoteStarts(
        music_test::CaseModule(), music_test::CaseModuleTicks * music_test::TickFrames);
    // An empty unmodelled list is required, so the model handled every effect in the case module
    // before its notes are trusted.
    EXPECT_TRUE(expectation.unmodelled.empty());
    std::vector<NoteStart> modelled;
    for (const auto& n : expectation.notes) {
        modelled.push_back(music_test::AsNoteStart(n));
    }
    EXPECT_EQ(modelled, music_test::CaseModuleNotes());
}

TEST(ModuleRendererTest, JumpsLoopsDelaysAndTempoChangesMatchThePatternModel) {
    const xm::Module module = music_test::FlowModule();
    const std::uint64_t frames = 20 * SampleRate;
    const auto expectation = xm::ExpectedNoteStarts(module, frames);
    // front() is only evaluated when the assertion fails, that is when the list is not empty.
    ASSERT_TRUE(expectation.unmodelled.empty()) << expectation.unmodelled.front();
    auto renderer = LoadModule(module);
    ASSERT_TRUE(renderer);
    std::vector<NoteStart> notes;
    RenderAll(*renderer, frames, 1024, nullptr, &notes);
    // More than 100 expected notes keeps the element-wise check from passing on a near-empty song.
    ASSERT_GT(expectation.notes.size(), 100u);
    // Sizes are checked first so indexing expectation.notes[i] in the loop stays in range.
    ASSERT_EQ(notes.size(), expectation.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        ASSERT_EQ(notes[i], music_test::AsNoteStart(expectation.notes[i])) << "note " << i;
    }
}

// Notes reach the listener in the render call whose frames hold their tick's
// first frame, whatever the chunking; the sound does not depend on it either.
TEST(ModuleRendererTest, ChunkSizeChangesNeitherSoundNorNotes) {
    const auto bytes = xm::Write(music_test::CaseModule());
    const std::uint64_t frames = 3 * SampleRate;
    std::vector<std::int16_t> referencePcm;
    std::vector<NoteStart> referenceNotes;
    {
        auto renderer = ModuleRenderer::Load(bytes.data(), bytes.size());
        // The reference is rendered in one call covering every frame, so no chunk boundary falls
        // inside it.
        RenderAll(*renderer, frames, frames, &referencePcm, &referenceNotes);
    }
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{441}, std::size_t{1024}, std::size_t{5000}}) {
        auto renderer = ModuleRenderer::Load(bytes.data(), bytes.size());
        std::vector<std::int16_t> pcm;
        // Two samples per frame, as the stereo renders here are indexed.
        std::vector<std::int16_t> buffer(chunk * 2);
        struct InWindow final : NoteListener {
            std::uint64_t first = 0, end = 0;
            std::vector<NoteStart> notes;
            bool allInside = true;
            void OnNoteStart(const NoteStart& n) override {
                // Once any note falls outside [first, end), allInside stays false for the rest of
                // the run.
                allInside &= n.frame >= first && n.frame < end;
                notes.push_back(n);
            }
        } listener;
        for (std::uint64_t done = 0; done < frames; done += chunk) {
            const auto count =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk, frames - done));
            listener.first = renderer->FramesRendered();
            listener.end = listener.first + count;
            renderer->Render(buffer.data(), count, &listener);
            // Only count frames are copied, since after a short last chunk the rest of the buffer
            // still holds the previous chunk.
            pcm.insert(pcm.end(), buffer.begin(), buffer.begin() + count * 2);
        }
        EXPECT_TRUE(listener.allInside) << "chunk " << chunk;
        EXPECT_EQ(listener.notes, referenceNotes) << "chunk " << chunk;
        EXPECT_TRUE(pcm == referencePcm) << "chunk " << chunk;
    }
    // A peak above 1000 shows the reference is not silence, so equal PCM means equal sound.
    EXPECT_GT(*std::max_element(referencePcm.begin(), referencePcm.end()), 1000);
}

TEST(ModuleRendererTest, RestartPlaysTheSameSongAgain) {
    auto renderer = LoadModule(music_test::CaseModule());
    std::vector<std::int16_t> first, second;
    std::vector<NoteStart> firstNotes, secondNotes;
    RenderAll(*renderer, SampleRate, 1024, &first, &firstNotes);
    renderer->Restart();
    // Restart must bring the frame count back to 0 as well as the song position.
    EXPECT_EQ(renderer->FramesRendered(), 0u);
    RenderAll(*renderer, SampleRate, 1024, &second, &secondNotes);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(firstNotes, secondNotes);
}

// The slide scales every sample by a gain that falls in a straight line to
// the target over exactly the given time, then stays there.
TEST(ModuleRendererTest, VolumeSlideIsLinearPerSample) {
    const auto bytes = xm::Write(music_test::ToneModule());
    const std::uint64_t before = SampleRate / 2, slide = SampleRate / 4, after = SampleRate / 10;
    std::vector<std::int16_t> reference, faded;
    auto plain = ModuleRenderer::Load(bytes.data(), bytes.size());
    RenderAll(*plain, before + slide + after, 1024, &reference, nullptr);

    auto renderer = ModuleRenderer::Load(bytes.data(), bytes.size());
    RenderAll(*renderer, before, 1024, &faded, nullptr);
    // 250 ms matches slide, a quarter of SampleRate frames, so the slide ends at frame before +
    // slide.
    renderer->SlideVolume(0.25f, 250);
    RenderAll(*renderer, slide + after, 1024, &faded, nullptr);
    EXPECT_FLOAT_EQ(renderer->Volume(), 0.25f);

    ASSERT_EQ(faded.size(), reference.size());
    int worst = 0;
    for (std::uint64_t frame = 0; frame < before + slide + after; ++frame) {
        const double progress =
            frame < before ? 0.0 : std::min(1.0, (frame - before + 1.0) / slide);
        // Gain goes from 1 to 0.25; halfway through, a reference sample of 8000 is expected as
        // 8000 * 0.625 = 5000.
        const double gain = 1.0 - 0.75 * progress;
        for (int c = 0; c < 2; ++c) {
            const double expected = reference[frame * 2 + c] * gain;
            worst =
                std::max(worst, static_cast<int>(std::abs(faded[frame * 2 + c] - expected) + 0.5));
        }
    }
    // One unit allows for rounding to 16-bit samples.
    EXPECT_LE(worst, 1);
    // A peak above 5000 makes the one-unit tolerance small against the signal.
    EXPECT_GT(*std::max_element(reference.begin(), reference.end()), 5000);
}

TEST(ModuleRendererTest, SlideTargetsAreClampedAndZeroTimeIsImmediate) {
    auto renderer = LoadModule(music_test::ToneModule());
    // Targets above 1 clamp to 1 and below 0 to 0, and a time of 0 sets Volume at once with no
    // rendering in between.
    renderer->SlideVolume(3.0f, 0);
    EXPECT_EQ(renderer->Volume(), 1.0f);
    renderer->SlideVolume(-1.0f, 0);
    EXPECT_EQ(renderer->Volume(), 0.0f);
    std::vector<std::int16_t> pcm;
    RenderAll(*renderer, 4410, 1024, &pcm, nullptr);
    // At volume 0 every sample must be exactly zero.
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](std::int16_t s) { return s == 0; }));
}

TEST(ModuleRendererTest, TruncatedOrCorruptDataIsRefusedWithoutCrashing) {
    const auto bytes = xm::Write(music_test::CaseModule());
    EXPECT_FALSE(ModuleRenderer::Load(nullptr, 100));
    EXPECT_FALSE(ModuleRenderer::Load(bytes.data(), 0));
    const char text[] = "Extended Module: but nothing after it";
    // The text starts with the XM ID string but holds no valid header after it.
    EXPECT_FALSE(ModuleRenderer::Load(text, sizeof text));
    // Every cut, down to one byte short, loses part of a pattern or a sample.
    for (std::size_t length = 1; length < bytes.size(); length += 1 + length / 50) {
        // The stride is 1 + length / 50: every length up to 50, then steps of about 2%, e.g. 50,
        // 52, 54.
        EXPECT_FALSE(ModuleRenderer::Load(bytes.data(), length)) << "length " << length;
    }
    // The stride can skip the one-byte-short length, so it is checked on its own.
    EXPECT_FALSE(ModuleRenderer::Load(bytes.data(), bytes.size() - 1));
    EXPECT_TRUE(ModuleRenderer::Load(bytes.data(), bytes.size()));

    // Damaged headers and patterns: whatever loads must render.
    std::mt19937 random(7);
    // 4096 stereo frames per render call.
    std::vector<std::int16_t> pcm(2 * 4096);
    for (int trial = 0; trial < 300; ++trial) {
        auto damaged = bytes;
        for (int i = 0; i < 6; ++i) {
            // Six random bytes within the first 600 (or the whole file if shorter) are
            // overwritten; the fixed seed makes every run damage the same bytes.
            damaged[random() % std::min<std::size_t>(damaged.size(), 600)] =
                static_cast<std::uint8_t>(random());
        }
        // Only the damaged modules that load are rendered, 20 calls of 4096 frames each, and the
        // test passes as long as none of them crashes.
        if (auto renderer = ModuleRenderer::Load(damaged.data(), damaged.size())) {
            CollectNotes notes;
            for (int i = 0; i < 20; ++i) renderer->Render(pcm.data(), 4096, &notes);
        }
    }
}

}  // namespace
