#include "scenes/starfield_scene.h"

#include "render/math_helpers.h"
#include "render/random_range.h"

namespace {
constexpr float FarPlane = -256.0f;
constexpr float FieldHalfWidth = 256.0f;
constexpr float PassedViewer = 20.0f;
constexpr float StarUnitsPerSecond = 250.0f;
constexpr float ScrollPixelsPerSecond = 60.0f;
constexpr float LineSpacing = 100.0f;
constexpr float WobblePixels = 30.0f;

static_assert(StarfieldScene::StarCount <= MaxCubes);

// clang-format off
constexpr const char* CreditsText[StarfieldScene::CreditLineCount] = {
    "             Tessel            ",
    "    Made at Brightmoor 2011    ",
    "                               ",
    "                               ",
    "          Programming:         ",
    "          mintLantern          ",
    "             Kelm              ",
    "                               ",
    "                               ",
    "             Music:            ",
    "              Oru              ",
    "              Art:             ",
    "                               ",
    "                               ",
    "                               ",
    "                               ",
    "           What art...         ",
    "      you mean our cubes?      ",
};
// clang-format on

// A new star on the far plane, drawing its speed, x and y in that order.
void SpawnStar(float* speeds, int c) {
    float* p = &CubePositions[3 * c];
    speeds[c] = RandomRange(0.0f, 1.0f);
    p[0] = RandomRange(-FieldHalfWidth, FieldHalfWidth);
    p[1] = RandomRange(-FieldHalfWidth, FieldHalfWidth);
    p[2] = FarPlane;
    CubeSizes[c] = speeds[c];
}
}  // namespace

void StarfieldScene::Init() {
    font = std::make_unique<BitmapFont>("System", 60, true, false);
    // Without a texture the credits simply do not show; the stars go on.
    font->Build();
    for (int n = 0; n < CreditLineCount; ++n) creditLines[n] = CreditsText[n];
    creditScroll = -10.0f;
}

void StarfieldScene::Enter() {
    for (int c = 0; c < StarCount; ++c) SpawnStar(starSpeeds, c);
    cubeCount = StarCount;
}

void StarfieldScene::Update(float dt) {
    creditScroll += ScrollPixelsPerSecond * dt;
    for (int c = 0; c < StarCount; ++c) {
        float* p = &CubePositions[3 * c];
        if (p[2] > PassedViewer) {
            // Passed the viewer: back to the far plane; its colour waits a frame.
            SpawnStar(starSpeeds, c);
            continue;
        }
        float* colour = &CubeColors[4 * c];
        const float band = (SinF(0.05f * p[2]) + 1.0f) * 0.5f;
        colour[1] = band;
        colour[2] = band;
        const float depth = p[2] + 261.0f;
        CubeSizes[c] = (depth * depth + p[0] * p[0] + p[1] * p[1]) * 0.00001f;
        colour[0] = 0.0f;
        p[2] += starSpeeds[c] * dt * StarUnitsPerSecond;
    }
}

void StarfieldScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t user) {
    // The scene manager hands syncs over on the frame thread, with a random
    // sequence of their own, so the shear never races the frame's writes.
    if (user != 2 && user != 5) return;
    const float shearX = RandomRange(-10.0f, 10.0f);
    const float shearY = RandomRange(-10.0f, 10.0f);
    // Every entry, not only the stars: the far plane moves by the full
    // offset, z = 0 stays, nearer than that moves slightly the other way.
    for (int c = 0; c < MaxCubes; ++c) {
        float* p = &CubePositions[3 * c];
        const float f = p[2] * -0.00390625f;
        p[1] += f * shearY;
        p[0] += f * shearX;
    }
}

void StarfieldScene::DrawCredits() {
    if (!font) return;
    float y = creditScroll;
    for (int n = 0; n < CreditLineCount; ++n) {
        const float x = WobblePixels * SinF(0.1f * y);
        font->Draw(creditLines[n].c_str(), x, y);
        y -= LineSpacing;
    }
}
