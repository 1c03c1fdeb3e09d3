// One benchmark iteration is one frame of a scene: its notes, then Update at
// dt = 1/60, from a state a little way into the scene, frames back to back.
// The notes come at the soundtrack's own rates (see scene_script.h).
// reference/<Scene> runs the straightforward copy kept with the tests,
// scene/<Scene> the shipped code on the widest path this machine runs, and
// scene-<path>/<Scene> the shipped code narrowed to each narrower path.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_registry.h"
#include "reference_scenes.h"
#include "render/cube_arrays.h"
#include "render/random_range.h"
#include "render/simd_level.h"
#include "scene_script.h"

namespace {

struct SceneCase {
    const char* name;
    SceneScript script;
    int warmUpFrames;
    void (*prepare)();  // lays out what the scene takes over, if anything
};

void Nothing() {}

// The explosion throws whatever the creature left: lay that out first.
void CreatureBeforeExplosion() {
    const SceneScript script{{{1, 28}}};
    auto squid = std::make_unique<SquidScene>();
    squid->Init();
    squid->Enter();
    for (int frame = 0; frame < 120; ++frame) {
        script.DeliverSyncs(*squid, frame);
        squid->Update(SceneScript::FrameSeconds);
    }
}

template <class SceneType>
void RunFrames(benchmark::State& state, const SceneCase& c, SimdLevel level) {
    LimitSimdLevel(level);
    ScriptClock clock;
    ResetCubeArrays();
    ThreadRandomState() = RandomState{};
    c.prepare();
    auto scene = std::make_unique<SceneType>();
    scene->Init();
    scene->Enter();
    int frame = 0;
    auto step = [&] {
        clock.SetFrame(frame);
        c.script.DeliverSyncs(*scene, frame);
        scene->Update(SceneScript::FrameSeconds);
        ++frame;
    };
    while (frame < c.warmUpFrames) step();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    LimitSimdLevel(SupportedSimdLevel());
}

template <class Shipped, class Reference>
void RegisterScene(const SceneCase& c) {
    const std::string name = c.name;
    benchmark::RegisterBenchmark(("reference/" + name).c_str(), [c](benchmark::State& state) {
        RunFrames<Reference>(state, c, SupportedSimdLevel());
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("scene/" + name).c_str(), [c](benchmark::State& state) {
        RunFrames<Shipped>(state, c, SupportedSimdLevel());
    })->Unit(benchmark::kMicrosecond);
    for (int level = static_cast<int>(SupportedSimdLevel()) - 1; level >= 0; --level) {
        const SimdLevel narrower = static_cast<SimdLevel>(level);
        const std::string path = SimdLevelName(narrower);
        benchmark::RegisterBenchmark(
            ("scene-" + path + "/" + name).c_str(),
            [c, narrower](benchmark::State& state) { RunFrames<Shipped>(state, c, narrower); })
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

void RegisterSceneBenchmarks() {
    // The emblem settles after two seconds of approach; measure the chase.
    RegisterScene<LogoScene, ReferenceLogoScene>({"LogoScene", {{{1, 28}}}, 180, Nothing});
    RegisterScene<SpinningCube, ReferenceSpinningCube>({"SpinningCube", {{{1, 28}}}, 30, Nothing});
    RegisterScene<SeaScene, ReferenceSeaScene>({"SeaScene", {{{8, 32}}}, 10, Nothing});
    RegisterScene<SquidScene, ReferenceSquidScene>({"SquidScene", {{{1, 28}}}, 120, Nothing});
    RegisterScene<ExplosionScene, ReferenceExplosionScene>(
        {"ExplosionScene", {}, 10, CreatureBeforeExplosion});
    RegisterScene<StarfieldScene, ReferenceStarfieldScene>(
        {"StarfieldScene", {{{2, 56}, {5, 240}}}, 120, Nothing});
}
