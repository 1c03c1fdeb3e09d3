#pragma once
// The closing scene: a star field flying at the viewer, each star at its own
// random speed, cyan bands by depth; stars that pass the viewer respawn on
// the far plane. Notes of instruments 2 and 5 shear the field sideways. The
// credits scroll up over it with a sideways wobble.

#include <cstdint>
#include <memory>
#include <string>

#include "render/bitmap_font.h"
#include "render/cube_arrays.h"
#include "scene/scene.h"

class StarfieldScene : public Scene {
public:
    void Init() override;
    void Update(float dt) override;
    void Enter() override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;
    // Everything but the font, which no run changes: a new one each time
    // would take another texture.
    void Restart() override;

    // Drawn by the frame step over the rendered stars while the credits run.
    void DrawCredits();

    static constexpr int StarCount = 16384;
    static constexpr int CreditLineCount = 18;

    float starSpeeds[MaxCubes]{};              // speed factor 0..1 of each star
    std::string creditLines[CreditLineCount];  // 31 characters each
    float creditScroll{};                      // pixels: line 0's top edge, y up
    std::unique_ptr<BitmapFont> font;          // the credits font, built by Init

protected:
    // A new star on the far plane, drawing its speed, x and y in that order.
    void SpawnStar(int star);
};
