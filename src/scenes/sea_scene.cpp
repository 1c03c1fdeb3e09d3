#include "scenes/sea_scene.h"

#include "platform/clock/clock.h"
#include "render/cube_arrays.h"
#include "render/math_helpers.h"
#include "scenes/scene_kernels.h"

namespace {
constexpr std::uintptr_t SwellInstrument = 8;
constexpr float RestValue = 1.0f;
constexpr float DecayPerSecond = 3.0f;
constexpr float RowStartX = -128.0f;
}  // namespace

void SeaScene::Init() {
    swell = RestValue;
    wavePhase = 0.0f;
}

void SeaScene::Restart() {
    // Init leaves the speed at the 0 it was made with, which the first
    // frame's advance uses before setting it to rest.
    waveSpeed = 0.0f;
    Scene::Restart();
}

void SeaScene::Enter() {
    for (int i = 0; i < MaxCubes; ++i) CubeSizes[i] = 1.0f;

    float x = RowStartX;
    float z = 0.0f;
    int column = 0;
    for (int i = 0; i < MaxCubes; ++i) {
        float* position = &CubePositions[3 * i];
        position[0] = x;
        position[1] = 0.0f;
        position[2] = z;
        float* colour = &CubeColors[4 * i];
        colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;

        x += 1.0f;
        if (column < RowLength - 1) {
            ++column;
        } else {
            z -= 1.0f;
            x = RowStartX;
            column = 0;
        }
    }
    cubeCount = MaxCubes;
}

float SeaScene::Sway() {
    // The sway follows the system clock, not the show's, as it always has.
    const float seconds = static_cast<float>(static_cast<std::int32_t>(timeGetTime())) * 0.001f;
    return 20.0f * SinF(seconds);
}

void SeaScene::AdvanceWaves(float dt) {
    wavePhase += waveSpeed * dt * 10.0f;
    if (swell > RestValue) {
        swell -= DecayPerSecond * dt;
    } else {
        swell = RestValue;
    }
    if (waveSpeed > RestValue) {
        waveSpeed -= DecayPerSecond * dt;
    } else {
        waveSpeed = RestValue;
    }
}

void SeaScene::Update(float dt) {
    const float sway = Sway();
    const float amplitude = swell * 0.8f;

    // u = sin(0.5 x + A) depends on the column only and w = cos(0.2 z - phase)
    // on the row only: 257 sines and 256 cosines serve the whole grid.
    SeaFrame frame;
    frame.sway = sway;
    frame.amplitude = amplitude;
    frame.wavePhase = wavePhase;
    float across[RowLength];
    float along[RowLength];
    for (int c = 0; c < RowLength; ++c) {
        frame.columnX[c] = RowStartX + static_cast<float>(c);
        across[c] = 0.5f * frame.columnX[c] + sway;
    }
    for (int r = 0; r < RowLength; ++r) {
        const float z = static_cast<float>(-r);
        frame.rowZ[r] = z;
        frame.rowBowl[r] = 0.002f * (z * z);
        along[r] = 0.2f * z - wavePhase;
    }
    const SceneKernels& kernels = ActiveKernels();
    kernels.sinOrCosOfArray(across, frame.columnWave, RowLength, false);
    kernels.sinOrCosOfArray(along, frame.rowWave, RowLength, true);
    // Per cube: h = (u + w) * amplitude - 5, colour (g + 0.2, g + 0.4, g + 0.6)
    // with g = (h + 5) / 2, unclamped (troughs below 0, crests above 1), and
    // height 0.002 z^2 + h.
    kernels.seaSurface(frame, CubePositions, CubeColors);

    AdvanceWaves(dt);
}

void SeaScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t data, std::uintptr_t user) {
    if (user != SwellInstrument) return;
    const int note = static_cast<int>(data & 0xFFFFu);
    waveSpeed = 3.0f;
    // Note 70 is the rest swell; each semitone above or below adds or takes 0.1.
    swell = static_cast<float>(note - 70) * 0.1f + 1.0f;
}
