// music/OfflineMix: one video frame's worth of the soundtrack (735 stereo
// frames at 44.1 kHz) mixed by the module renderer that the live player runs
// in its audio callback, with the note reports the syncs come from.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/embedded_assets.h"
#include "bench_registry.h"
#include "music/module_renderer.h"

namespace {
class CountingListener final : public NoteListener {
public:
    void OnNoteStart(const NoteStart&) override { ++notes; }
    std::uint64_t notes = 0;
};

void MixFrames(benchmark::State& state) {
    const auto module = EmbeddedSoundtrack();
    auto renderer = ModuleRenderer::Load(module.data(), module.size());
    if (!renderer) {
        state.SkipWithError("the soundtrack does not load");
        return;
    }
    constexpr std::size_t FramesPerVideoFrame = ModuleRenderer::DefaultSampleRate / 60;
    std::vector<std::int16_t> pcm(2 * FramesPerVideoFrame);
    CountingListener listener;
    for (auto _ : state) {
        renderer->Render(pcm.data(), FramesPerVideoFrame, &listener);
        // 140 s of show, then round again from the top.
        if (renderer->FramesRendered() >= 140u * ModuleRenderer::DefaultSampleRate) {
            renderer->Restart();
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["notes"] = static_cast<double>(listener.notes);
}
}  // namespace

void RegisterMusicBenchmarks() {
    benchmark::RegisterBenchmark("music/OfflineMix", MixFrames)->Unit(benchmark::kMicrosecond);
}
