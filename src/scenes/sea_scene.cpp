#include "scenes/sea_scene.h"

#include "platform/clock.h"
#include "render/cube_arrays.h"
#include "render/math_helpers.h"

namespace {
constexpr std::uintptr_t SwellInstrument = 8;
constexpr float RestValue = 1.0f;
constexpr float DecayPerSecond = 3.0f;
constexpr float SurfaceDepth = 5.0f;
constexpr float RowStartX = -128.0f;
}  // namespace

void SeaScene::Init() {
    swell = RestValue;
    wavePhase = 0.0f;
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

void SeaScene::Update(float dt) {
    // The sway follows the system clock, not the show's, as it always has.
    const float seconds = static_cast<float>(static_cast<std::int32_t>(timeGetTime())) * 0.001f;
    const float sway = 20.0f * SinF(seconds);
    const float amplitude = swell * 0.8f;

    for (int i = 0; i < MaxCubes; ++i) {
        float* position = &CubePositions[3 * i];
        const float x = position[0];
        const float z = position[2];
        const float across = SinF(0.5f * x + sway);
        const float along = CosF(0.2f * z - wavePhase);
        const float h = (across + along) * amplitude - SurfaceDepth;
        const float g = (h + SurfaceDepth) * 0.5f;
        // Troughs go below 0 and crests above 1: the colours are stored as they are.
        float* colour = &CubeColors[4 * i];
        colour[0] = g + 0.2f;
        colour[1] = g + 0.4f;
        colour[2] = g + 0.6f;
        position[1] = 0.002f * (z * z) + h;
    }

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

void SeaScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t data, std::uintptr_t user) {
    if (user != SwellInstrument) return;
    const int note = static_cast<int>(data & 0xFFFFu);
    waveSpeed = 3.0f;
    // Note 70 is the rest swell; each semitone above or below adds or takes 0.1.
    swell = static_cast<float>(note - 70) * 0.1f + 1.0f;
}
