#pragma once
// A sea of cubes under two crossing waves: one along the rows that sways
// sideways with the system clock, one travelling toward the viewer, over a
// bowl that lifts the far rows. Each note of instrument 8 raises the swell by
// its pitch and speeds up the travelling wave for a moment.

#include <cstdint>

#include "scene/scene.h"

class SeaScene : public Scene {
public:
    void Init() override;
    void Update(float dt) override;
    void Enter() override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;
    void Restart() override;

    static constexpr int RowLength = 257;  // x = -128 .. 128

    float swell{};      // wave amplitude factor; rests at 1
    float waveSpeed{};  // factor of the travelling wave's advance; rests at 1
    float wavePhase{};  // radians, grows without bound

protected:
    // A of the row wave, from the system clock, read anew on every call.
    static float Sway();
    // The frame's work after the cubes: the phase advances by the speed the
    // frame used, then swell and speed fall back toward rest.
    void AdvanceWaves(float dt);
};
