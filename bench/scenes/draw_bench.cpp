// render/DrawCubes: one frame's draw of the sea's 65,536 cubes as the frame
// thread sees it. Here the driver is Mesa's software renderer, whose vertex
// and geometry stages run inside the draw call itself; the rasterisation that
// follows (glFinish) is left out of the timing. On a graphics card the call
// costs the copy of the client-side arrays and the command submission.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/gl_state.h"
#include "app/memory.h"
#include "app/screen_size.h"
#include "app/system_init.h"
#include "bench_registry.h"
#include "platform/headless/headless_gl.h"
#include "render/cube_arrays.h"
#include "render/cube_renderer.h"
#include "scene_script.h"
#include "scenes/sea_scene.h"

namespace {
void DrawSea(benchmark::State& state) {
    std::string error;
    if (!OpenHeadlessGl(ScreenWidth(), ScreenHeight(), &error) || SystemInit() != 1) {
        state.SkipWithError(("no headless GL: " + error).c_str());
        return;
    }
    SetUpShowProjection();
    InitCubeRenderer();
    ResetCubeArrays();
    ScriptClock clock;
    auto sea = std::make_unique<SeaScene>();
    sea->Init();
    sea->Enter();
    sea->Update(SceneScript::FrameSeconds);
    for (auto _ : state) {
        DrawCubes(sea->cubeCount);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    FreeScratchArena();
    CloseHeadlessGl();
}
}  // namespace

void RegisterDrawBenchmarks() {
    benchmark::RegisterBenchmark("render/DrawCubes", DrawSea)->Unit(benchmark::kMicrosecond);
}
