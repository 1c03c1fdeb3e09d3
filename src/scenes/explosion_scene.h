#pragma once
// The creature's cubes thrown inward and falling: every lattice cell gets a
// horizontal velocity towards the lattice centre and a push upward, then
// falls. It starts from the cubes exactly as the previous scene left them.

#include <cstdint>

#include "render/math_helpers.h"
#include "scene/scene.h"
#include "scenes/cube_lattice.h"

class ExplosionScene : public Scene {
public:
    void Init() override;
    void Update(float dt) override;
    void Enter() override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;
    void Restart() override;

    static constexpr int LatticeSide = cube_lattice::Side;
    static constexpr int LatticeCubes = cube_lattice::Cubes;

    Vec3 velocities[LatticeCubes]{};  // units per second, per lattice cube
    float spacing{};                  // lattice spacing of the cell directions
    float burstSpeed{};               // horizontal speed factor; negative: inward
};
