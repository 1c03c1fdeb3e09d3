#pragma once
// The closing scene: a star field flying at the viewer, with scrolling credits.

#include <cstdint>

#include "scene/scene.h"

class StarfieldScene : public Scene {
public:
    void Init() override;
    void Update(float dt) override;
    void Enter() override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;

    // Drawn by the frame step over the rendered stars while the credits run.
    void DrawCredits();
};
