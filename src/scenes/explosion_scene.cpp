#include "scenes/explosion_scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "render/cube_arrays.h"
#include "scenes/scene_kernels.h"

namespace {
constexpr float RiseSpeed = 10.0f;

static_assert(ExplosionScene::LatticeCubes <= MaxCubes);
}  // namespace

void ExplosionScene::Init() {
    spacing = 2.0f;
    cubeCount = LatticeCubes;
    burstSpeed = -40.0f;
}

void ExplosionScene::Restart() {
    // Enter sets every velocity before a frame reads one; zeroed all the
    // same, so that a restarted scene holds what a new one does.
    std::fill(std::begin(velocities), std::end(velocities), Vec3{});
    Scene::Restart();
}

void ExplosionScene::Enter() {
    int c = 0;
    for (int i = 0; i < LatticeSide; ++i) {
        for (int j = 0; j < LatticeSide; ++j) {
            for (int k = 0; k < LatticeSide; ++k, ++c) {
                const Vec3 u{spacing * static_cast<float>(i - 20),
                             spacing * static_cast<float>(j - 20),
                             spacing * static_cast<float>(k - 20)};
                const float length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
                // The centre cell has no direction to fly in: it only rises and falls.
                if (length == 0.0f) {
                    velocities[c] = Vec3{0.0f, RiseSpeed, 0.0f};
                    continue;
                }
                const Vec3 n{u.x / length, u.y / length, u.z / length};
                velocities[c] = Vec3{burstSpeed * n.x, RiseSpeed, burstSpeed * n.z};
            }
        }
    }
}

void ExplosionScene::Update(float dt) {
    // Per cube: vy -= 20 dt, then the position moves by the velocity times dt.
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    ActiveKernels().explosionFall(dt, &velocities[0].x, CubePositions, LatticeCubes);
}

void ExplosionScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t) {}
