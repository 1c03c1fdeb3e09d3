#pragma once
// A six-armed creature sweeping through a lattice of cubes. The arms are
// quadratic Bezier curves whose control points turn with the spin and whose
// tips chase them, so the arms bend when the spin is fast. Cubes near an arm
// swell grey; the others shrink away green, leaving trails. Each note of
// instrument 1 spins the creature faster for a while.

#include <cstdint>

#include "render/math_helpers.h"
#include "scene/scene.h"
#include "scenes/cube_lattice.h"

class SquidScene : public Scene {
public:
    void Init() override;
    void Update(float dt) override;
    void Enter() override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;

    static constexpr int LatticeSide = cube_lattice::Side;
    static constexpr int LatticeCubes = cube_lattice::Cubes;
    static constexpr int ArmCount = 6;

    float spacing{};          // between neighbouring lattice cubes
    Vec3 bodyCentre{};        // root of every arm, lattice coordinates
    float depthOffset{};      // the lattice sits this far down -z in the arrays
    float angleZ{};           // degrees, spin about z
    float angleY{};           // degrees, spin about y
    float energy{};           // spin-speed factor; rests at 0.2
    Vec3 armDirections[6]{};  // rest vector of each arm
    Vec3 armTargets[6]{};     // rest vectors turned by the spin: the control points
    Vec3 armTips[6]{};        // arm ends, chasing their targets

protected:
    static constexpr int SamplesPerArm = 4;  // points of each arm's curve, root to tip

    // The frame's work before the cubes: the energy's decay, the spin, each
    // arm's turned target and its tip's chase, and every arm's curve sampled
    // at t = 0, 1/3, 2/3, 1.
    void MoveArms(float dt, Vec3 (&samples)[ArmCount][SamplesPerArm]);
};
