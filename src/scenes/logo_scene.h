#pragma once
// The opening scene: the emblem as a slab of cubes that flies in and swirls.

#include <cstdint>

#include "scene/scene.h"

class LogoScene : public Scene {
public:
    void Init() override;
    void Update(float dt) override;
    void Enter() override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;
};
