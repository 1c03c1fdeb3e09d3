#pragma once
// Straightforward scalar copies of the scenes' per-frame code, kept beside
// the tests as the yardstick for the shipped versions: the differential tests
// run both from the same start and compare every byte, and the benchmarks
// time both in the same run. Each reference derives from its scene, so Init,
// Enter, the fields and the scene's plain per-frame steps around its cube loop
// (turns, arms, decays, respawns) are the shipped ones; only the cube loops
// that the shipped scenes hand to their vector kernels (and the star field's
// shear) are written out here as plain loops. Never shipped.

#include <cstdint>

#include "scenes/explosion_scene.h"
#include "scenes/logo_scene.h"
#include "scenes/sea_scene.h"
#include "scenes/spinning_cube.h"
#include "scenes/squid_scene.h"
#include "scenes/starfield_scene.h"

class ReferenceLogoScene final : public LogoScene {
public:
    void Update(float dt) override;
};

class ReferenceSpinningCube final : public SpinningCube {
public:
    void Update(float dt) override;
};

class ReferenceSeaScene final : public SeaScene {
public:
    void Update(float dt) override;
};

class ReferenceSquidScene final : public SquidScene {
public:
    void Update(float dt) override;
};

class ReferenceExplosionScene final : public ExplosionScene {
public:
    void Update(float dt) override;
};

class ReferenceStarfieldScene final : public StarfieldScene {
public:
    void Update(float dt) override;
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user) override;
};
