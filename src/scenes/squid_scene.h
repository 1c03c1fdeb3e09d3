#pragma once
// A six-armed creature sweeping through a lattice of cubes.

#include <cstdint>

#include "scene/scene.h"

class SquidScene : public Scene {
public:
    void Init() override;
    void Update(float dt) override;
    void Enter() override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;
};
