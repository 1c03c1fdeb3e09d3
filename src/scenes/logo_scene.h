#pragma once
// The opening scene: the emblem as a slab of cubes, four deep behind every
// pure-white pixel, that flies in from behind the viewer and then spins while
// every cube chases its own turning target on an undamped spring.

#include <cstdint>
#include <span>

#include "render/math_helpers.h"
#include "scene/scene.h"

class LogoScene : public Scene {
public:
    // Cubes the scene can hold: four for each of 9,289 emblem cells.
    static constexpr int CubeCapacity = 37156;
    static constexpr int CellCapacity = CubeCapacity / 4;

    // Builds the slab from the embedded emblem.
    void Init() override;
    void Update(float dt) override;
    void Enter() override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;
    void Restart() override;

    // Builds the slab from an emblem image: three little-endian 32-bit words
    // (pixel count, width, height), four zero bytes, then width x height RGBA
    // pixels, top row first. Pixels beyond the slab's capacity are left out; an
    // image shorter than its header says gives no cells at all.
    void InitFromImage(std::span<const std::uint8_t> image);

    // Moves cube index one step toward (targetX, targetY, targetZ).
    void SpringToTarget(float targetX, float targetY, float targetZ, int index, float dt);

    Vec3 restPoints[CubeCapacity]{};  // cube i: cell i / 4, depth layer i % 4
    float pulse{};                    // size added to every cube once settled; rests at 1
    std::uint32_t cellCount{};        // pure-white pixels taken from the image
    Vec3 velocities[CubeCapacity]{};  // world units per frame
    float angleZ{};                   // degrees
    float angleY{};
    float angleX{};
    Matrix4 rotation;
    bool settled{};       // the approach is over
    float depthOffset{};  // how far the emblem is pushed away along -z

    // (x, y) of every cell, which its four rest points share (their z is the
    // layer's depth): what the per-frame loop reads in place of restPoints.
    float cellPoints[2 * CellCapacity]{};

protected:
    // The frame's work before the cubes: the approach (and the frame that
    // settles it), then the turn of this frame from the angles as they stand,
    // then the angles' advance.
    void ApproachAndTurn(float dt);
    // After the cubes: the pulse falls back toward 1.
    void DecayPulse(float dt);
};
