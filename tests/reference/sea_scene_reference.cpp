// The sea as first written: one sine and one cosine per cube. The sway and
// the waves' advance are the scene's own.
#include "reference_scenes.h"
#include "render/cube_arrays.h"
#include "render/math_helpers.h"

namespace {
constexpr float SurfaceDepth = 5.0f;
}  // namespace

void ReferenceSeaScene::Update(float dt) {
    const float sway = Sway();
    const float amplitude = swell * 0.8f;

    for (int i = 0; i < MaxCubes; ++i) {
        float* position = &CubePositions[3 * i];
        const float x = position[0];
        const float z = position[2];
        const float across = SinF(0.5f * x + sway);
        const float along = CosF(0.2f * z - wavePhase);
        const float h = (across + along) * amplitude - SurfaceDepth;
        const float g = (h + SurfaceDepth) * 0.5f;
        float* colour = &CubeColors[4 * i];
        colour[0] = g + 0.2f;
        colour[1] = g + 0.4f;
        colour[2] = g + 0.6f;
        position[1] = 0.002f * (z * z) + h;
    }

    AdvanceWaves(dt);
}
