#pragma once
// A lattice of cubes masked by an invisible spinning cube.

#include <cstdint>

#include "scene/scene.h"

class SpinningCube : public Scene {
public:
    void Init() override;
    void Update(float dt) override;
    void Enter() override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;
};
