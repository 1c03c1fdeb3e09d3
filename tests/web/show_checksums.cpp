// The golden run's numbers, frame by frame: the whole show on a virtual clock
// at 60 steps per second, silent, as tests/golden runs it, printing after
// each step a checksum of everything the scenes wrote (every cube's position,
// colour and size, bit for bit), the next cue and the current scene. The
// same source builds natively and for wasm; the web test compares the two
// outputs line by line, which proves the browser build computes the same show
// to the last bit of every float.
//
// Nothing is drawn (no_cube_draw.cpp): the scenes' state never depends on GL,
// nor on the screen's size, which the programs may pick from 360 to 2160
// rows: --size= runs the same show with the screen (and so the credits'
// font) at that height, and must print the same lines.
//   usage: show_checksums [--baseline] [--size=ROWS]
//     (--baseline: the SSE2 loops only)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/loading_screen.h"
#include "app/memory.h"
#include "app/screen_size.h"
#include "demo/demo_init.h"
#include "demo/timeline.h"
#include "platform/clock/virtual_clock.h"
#include "render/cube_arrays.h"
#include "render/simd_level.h"
#include "scene/scene_manager.h"

namespace {

constexpr int Fps = 60;
constexpr std::uint32_t Origin = 1000;
constexpr int MaxSteps = 141 * Fps;

void NoProgress(void*, int) {}

// FNV-1a over 32-bit words: the arrays are 2 MiB a step, read as they lie.
struct Checksum {
    std::uint64_t hash = 14695981039346656037ull;
    void AddWords(const void* data, std::size_t bytes) {
        const auto* byte = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
            std::uint32_t word;
            std::memcpy(&word, byte + i, 4);
            hash = (hash ^ word) * 1099511628211ull;
        }
    }
};

std::uint64_t StepChecksum() {
    Checksum sum;
    sum.AddWords(CubePositions, sizeof CubePositions);
    sum.AddWords(CubeColors, sizeof CubeColors);
    sum.AddWords(CubeSizes, sizeof CubeSizes);
    const std::int32_t state[2] = {cueState, SceneManager::GetInstance()->CurrentScene()->GetId()};
    sum.AddWords(state, sizeof state);
    sum.AddWords(&frameDuration, sizeof frameDuration);
    return sum.hash;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--baseline") == 0) LimitSimdLevel(SimdLevel::Baseline);
        if (std::strncmp(argv[i], "--size=", 7) == 0) SetScreenHeight(std::atoi(argv[i] + 7));
    }
    if (!AllocateScratchArena()) {
        std::fputs("show_checksums: no scratch arena\n", stderr);
        return 1;
    }
    StartVirtualClock(Origin);
    ProgressCallback progress{nullptr, NoProgress};
    DemoInit(&progress);

    // The level is a comment line: it may differ between the two builds
    // while every checksum must not.
    std::printf("# simd %s\n", SimdLevelName(ActiveSimdLevel()));
    for (int k = 0; k < MaxSteps; ++k) {
        MoveVirtualClock(Origin + static_cast<std::uint32_t>(k * 1000 / Fps));
        if (DemoFrame(false) != 0) {
            std::printf("end %d\n", k);
            return 0;
        }
        std::printf("%d %016llx\n", k, static_cast<unsigned long long>(StepChecksum()));
    }
    std::fputs("show_checksums: the show did not end\n", stderr);
    return 1;
}
