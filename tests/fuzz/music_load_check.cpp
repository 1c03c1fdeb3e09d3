// The fuzzer's check over the music layer's load-and-render path; the
// regression tests run the same check over the inputs the fuzzer found.
//
// Besides the sanitizers, it checks what the show's sync handlers rely on: a
// note start names an instrument the module has, a note of 0..119 and a
// volume of 0..64, and note starts arrive in song order, in the render call
// whose frames hold them.

#include "music_load_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "music/module_renderer.h"
#include "music/music.h"
#include "platform/audio/audio_output.h"

namespace {

constexpr std::uint32_t SyncedInstruments = 13;
constexpr std::size_t RenderFrames = 2 * ModuleRenderer::DefaultSampleRate;

[[noreturn]] void Broken(const char* what, const NoteStart& start) {
    std::fprintf(stderr,
                 "music_load_fuzzer: %s: frame %llu tick %llu channel %u instrument %u note %u "
                 "volume %u\n",
                 what, static_cast<unsigned long long>(start.frame),
                 static_cast<unsigned long long>(start.tick), start.channel, start.instrument,
                 start.note, start.volume);
    std::abort();
}

struct SyncChecker final : NoteListener {
    int instruments = 0;
    std::uint64_t renderedBefore = 0;  // frames rendered before the current chunk
    std::uint64_t chunkFrames = 0;
    NoteStart last{};
    bool any = false;
    std::uint32_t fired[SyncedInstruments + 1] = {};

    void OnNoteStart(const NoteStart& start) override {
        if (start.instrument < 1 || start.instrument > static_cast<std::uint32_t>(instruments))
            Broken("instrument out of range", start);
        if (start.note > 119) Broken("note out of range", start);
        if (start.volume > 64) Broken("volume out of range", start);
        if (start.frame < renderedBefore || start.frame >= renderedBefore + chunkFrames)
            Broken("note start outside the chunk being rendered", start);
        if (any && (start.tick < last.tick || start.frame < last.frame))
            Broken("note starts out of song order", start);
        any = true;
        last = start;
        // The player's sync table: one entry per instrument 1-13, any note.
        if (start.instrument <= SyncedInstruments) ++fired[start.instrument];
    }
};

}  // namespace

bool LoadAndRenderChecked(const std::uint8_t* data, std::size_t size) {
    auto renderer = ModuleRenderer::Load(data, size);
    if (!renderer) return false;
    SyncChecker checker;
    checker.instruments = renderer->InstrumentCount();
    std::vector<std::int16_t> pcm(MusicOutputBufferFrames * MusicOutputChannels);
    for (std::size_t done = 0; done < RenderFrames; done += MusicOutputBufferFrames) {
        checker.renderedBefore = renderer->FramesRendered();
        checker.chunkFrames = MusicOutputBufferFrames;
        renderer->Render(pcm.data(), MusicOutputBufferFrames, &checker);
        if (renderer->FramesRendered() != done + MusicOutputBufferFrames) std::abort();
    }
    return true;
}
