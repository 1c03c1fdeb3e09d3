#pragma once
// A sea of cubes under two crossing waves.

#include <cstdint>

#include "scene/scene.h"

class SeaScene : public Scene {
public:
    void Init() override;
    void Update(float dt) override;
    void Enter() override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;
};
