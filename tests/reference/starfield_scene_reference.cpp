// The star field as first written: one star at a time, respawns (the
// scene's own) drawn in star order, and the shear over every entry.
#include "reference_scenes.h"
#include "render/math_helpers.h"
#include "render/random_range.h"

namespace {
constexpr float PassedViewer = 20.0f;
constexpr float StarUnitsPerSecond = 250.0f;
constexpr float ScrollPixelsPerSecond = 60.0f;
}  // namespace

// Credits scroll 60 pixels per second. Each star either respawns once it is past z = 20, skipping
// the rest of its step, or is tinted and sized from its current position.
void ReferenceStarfieldScene::Update(float dt) {
    creditScroll += ScrollPixelsPerSecond * dt;
    for (int c = 0; c < StarCount; ++c) {
        float* p = &CubePositions[3 * c];
        if (p[2] > PassedViewer) {
            SpawnStar(c);
            continue;
        }
        float* colour = &CubeColors[4 * c];
        // band maps the sine into 0..1, so the cyan brightness varies in bands along depth.
        const float band = (SinF(0.05f * p[2]) + 1.0f) * 0.5f;
        colour[1] = band;
        colour[2] = band;
        // Size grows with the squared distance from (0, 0, -261): a star on the axis at z = -161
        // gets 100 * 100 * 0.00001 = 0.1.
        const float depth = p[2] + 261.0f;
        CubeSizes[c] = (depth * depth + p[0] * p[0] + p[1] * p[1]) * 0.00001f;
        colour[0] = 0.0f;
        // The star moves last, so this frame's tint and size come from its position before the
        // move.
        p[2] += starSpeeds[c] * dt * StarUnitsPerSecond;
    }
}

void ReferenceStarfieldScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t,
                                          std::uintptr_t user) {
    // Only instruments 2 and 5 shear, and the shear covers all MaxCubes entries, not just the
    // StarCount stars.
    if (user != 2 && user != 5) return;
    const float shearX = RandomRange(-10.0f, 10.0f);
    const float shearY = RandomRange(-10.0f, 10.0f);
    for (int c = 0; c < MaxCubes; ++c) {
        float* p = &CubePositions[3 * c];
        // f is -z / 256: a point at z = -256 moves by the whole shear, one at z = 0 stays put, and
        // one at positive z moves the other way.
        const float f = p[2] * -0.00390625f;
        p[1] += f * shearY;
        p[0] += f * shearX;
    }
}
