#pragma once
// A lattice of cubes masked by an invisible spinning cube: lattice cubes
// inside it show at full size and touch, forming a solid spinning cube; the
// rest shrink away. Each note of instrument 1 throws the mask outward.

#include <cstdint>

#include "render/math_helpers.h"
#include "scene/scene.h"
#include "scenes/cube_lattice.h"

class SpinningCube : public Scene {
public:
    void Init() override;
    void Update(float dt) override;
    void Enter() override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;

    static constexpr int LatticeSide = cube_lattice::Side;
    static constexpr int LatticeCubes = cube_lattice::Cubes;

    Vec3 faceNormals[6]{};  // outward normals of the mask's faces, in test order
    float halfSize{};       // centre of the mask to each face; rests at 10
    float spacing{};        // lattice spacing, also the size of a shown cube
    float angleZ{};         // degrees, the mask's turn about z
    float angleY{};         // degrees, about y
    float angleX{};         // degrees, about x; stays 0

protected:
    // The frame's work before the cubes: the mask shrinks back and turns, and
    // its six face planes are placed, each by its outward normal and the
    // centre of its face.
    void TurnMask(float dt, Vec3 (&normals)[6], Vec3 (&centres)[6]);
};
