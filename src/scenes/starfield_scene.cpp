#include "scenes/starfield_scene.h"

#include <algorithm>
#include <iterator>

#include "app/screen_size.h"
#include "render/math_helpers.h"
#include "render/random_range.h"
#include "scenes/scene_kernels.h"

namespace {
constexpr float FarPlane = -256.0f;
constexpr float FieldHalfWidth = 256.0f;
constexpr float ScrollPixelsPerSecond = 60.0f;
constexpr float LineSpacing = 100.0f;
constexpr float WobblePixels = 30.0f;
constexpr int CreditsFontHeight = 60;
constexpr float CreditsStart = -10.0f;  // pixels: where line 0's top edge starts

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

}  // namespace

void StarfieldScene::SpawnStar(int star) {
    float* p = &CubePositions[3 * star];
    starSpeeds[star] = RandomRange(0.0f, 1.0f);
    p[0] = RandomRange(-FieldHalfWidth, FieldHalfWidth);
    p[1] = RandomRange(-FieldHalfWidth, FieldHalfWidth);
    p[2] = FarPlane;
    CubeSizes[star] = starSpeeds[star];
}

void StarfieldScene::Init() {
    // Rasterised at the screen's own scale of the layout, so the glyphs are
    // as sharp at 2160 rows as at 1080.
    font =
        std::make_unique<BitmapFont>("System", ScaleLayoutPixels(CreditsFontHeight), true, false);
    // Without a texture the credits simply do not show; the stars go on.
    font->Build();
    for (int n = 0; n < CreditLineCount; ++n) creditLines[n] = CreditsText[n];
    creditScroll = CreditsStart;
}

void StarfieldScene::Restart() {
    cubeCount = MaxCubes;
    std::fill(std::begin(starSpeeds), std::end(starSpeeds), 0.0f);
    for (int n = 0; n < CreditLineCount; ++n) creditLines[n] = CreditsText[n];
    creditScroll = CreditsStart;
}

void StarfieldScene::Enter() {
    for (int c = 0; c < StarCount; ++c) SpawnStar(c);
    cubeCount = StarCount;
}

void StarfieldScene::Update(float dt) {
    creditScroll += ScrollPixelsPerSecond * dt;
    // Per star, in order: one that passed the viewer (z > 20) respawns on the
    // far plane and keeps its colour this frame; the others take the cyan band
    // of their depth and a size from their distance to (0, 0, -261), then fly
    // on at their speed.
    StarfieldFrame frame;
    frame.dt = dt;
    frame.respawn = [](void* context, int star) {
        static_cast<StarfieldScene*>(context)->SpawnStar(star);
    };
    frame.context = this;
    ActiveKernels().starfieldFly(frame, starSpeeds, CubePositions, CubeColors, CubeSizes,
                                 StarCount);
}

void StarfieldScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t user) {
    // The scene manager hands syncs over on the frame thread, with a random
    // sequence of their own, so the shear never races the frame's writes.
    if (user != 2 && user != 5) return;
    const float shearX = RandomRange(-10.0f, 10.0f);
    const float shearY = RandomRange(-10.0f, 10.0f);
    // Every entry, not only the stars: the far plane moves by the full
    // offset, z = 0 stays, nearer than that moves slightly the other way.
    ActiveKernels().starfieldShear(shearX, shearY, CubePositions, MaxCubes);
}

void StarfieldScene::DrawCredits() {
    if (!font) return;
    // The scroll, spacing and wobble are pixels of the layout the screen
    // takes; scaled to the screen's pixels only here, so the scene's state is
    // the same at every size (and at 720 and 1080 rows the scale is 1).
    const float scale = LayoutScale();
    float y = creditScroll;
    for (int n = 0; n < CreditLineCount; ++n) {
        const float x = WobblePixels * SinF(0.1f * y);
        font->Draw(creditLines[n].c_str(), x * scale, y * scale);
        y -= LineSpacing;
    }
}
