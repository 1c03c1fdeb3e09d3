#include "scenes/logo_scene.h"

#include <cmath>

#include "assets/embedded_assets.h"
#include "render/cube_arrays.h"
#include "scenes/scene_kernels.h"

namespace {
constexpr std::size_t HeaderBytes = 16;

constexpr float ApproachEnd = 250.0f;     // depthOffset once settled
constexpr float ApproachSpeed = 250.0f;   // units per second: two seconds from -250
constexpr float ApproachStart = -250.0f;  // the emblem starts behind the viewer
constexpr float RestingPulse = 1.0f;
constexpr float PulseDecay = 10.0f;  // per second
constexpr float PulsePerNote = 2.0f;
constexpr std::uintptr_t PulseInstrument = 1;
constexpr float SpringDeadZone = 20.0f;  // squared distance
constexpr float SpringStrength = 0.00002f;

std::uint32_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
}  // namespace

void LogoScene::Init() {
    InitFromImage(EmbeddedEmblem());
}

void LogoScene::InitFromImage(std::span<const std::uint8_t> image) {
    angleZ = 0.0f;
    angleY = 0.0f;
    angleX = 0.0f;
    cellCount = 0;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (image.size() >= HeaderBytes) {
        width = ReadWord(image, 4);
        height = ReadWord(image, 8);
        const std::uint64_t pixelBytes = std::uint64_t{width} * height * 4;
        if (pixelBytes > image.size() - HeaderBytes) width = height = 0;
    }
    const std::uint8_t* pixels = image.data() + HeaderBytes;

    const int halfWidth = static_cast<int>(width / 2);
    const int halfHeight = static_cast<int>(height / 2);
    for (std::uint32_t i = 0; i < height && cellCount < CellCapacity; ++i) {
        for (std::uint32_t j = 0; j < width && cellCount < CellCapacity; ++j) {
            const std::uint8_t* p = pixels + (std::size_t{i} * width + j) * 4;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255 || p[3] != 255) continue;
            const float x = static_cast<float>(static_cast<int>(j) - halfWidth);
            const float y = static_cast<float>(halfHeight - static_cast<int>(i));
            for (int k = 0; k < 4; ++k) {
                restPoints[4 * cellCount + k] = Vec3{x, y, LogoLayerDepths[k]};
            }
            cellPoints[2 * cellCount] = x;
            cellPoints[2 * cellCount + 1] = y;
            ++cellCount;
        }
    }

    for (std::uint32_t i = 0; i < 4 * cellCount; ++i) velocities[i] = Vec3{0.0f, 0.0f, 0.0f};
    pulse = 2.0f;
    settled = false;
    depthOffset = ApproachStart;
}

void LogoScene::Restart() {
    // Init leaves the turn as the last frame made it; every frame makes it
    // anew before reading it, but a restarted scene is its first run's twin.
    rotation = Matrix4();
    Scene::Restart();
}

void LogoScene::Enter() {
    cubeCount = static_cast<int>(4 * cellCount);
}

void LogoScene::ApproachAndTurn(float dt) {
    if (!settled) {
        // May pass 250 in this frame; the next one pins it and settles.
        if (depthOffset < ApproachEnd) {
            depthOffset += ApproachSpeed * dt;
        } else {
            depthOffset = ApproachEnd;
            settled = true;
        }
    }

    // The targets turn by the angles reached before this frame's advance.
    rotation.SetTransform(0.0f, 0.0f, 0.0f, angleZ, angleY, angleX);
    angleY = WrapDegrees(angleY + 30.0f * dt);
    angleX = WrapDegrees(angleX + 50.0f * dt);
    angleZ = WrapDegrees(angleZ + 80.0f * dt);
}

void LogoScene::DecayPulse(float dt) {
    if (pulse > RestingPulse) {
        pulse -= PulseDecay * dt;
    } else {
        pulse = RestingPulse;
    }
}

void LogoScene::Update(float dt) {
    ApproachAndTurn(dt);

    // Every cube: during the approach, its rest point pushed down -z in plain
    // green; once settled, one SpringToTarget step toward its turned target,
    // then the cyan tint of its depth and a size from its distance to
    // (0, 0, depthOffset) plus the pulse.
    LogoFrame frame;
    for (int e = 0; e < 16; ++e) frame.rotation[e] = rotation.m[e];
    frame.depthOffset = depthOffset;
    frame.dt = dt;
    frame.pulse = pulse;
    frame.settled = settled;
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    ActiveKernels().logoCubes(frame, cellPoints, &velocities[0].x, CubePositions, CubeColors,
                              CubeSizes, static_cast<int>(4 * cellCount));

    DecayPulse(dt);
}

void LogoScene::SpringToTarget(float targetX, float targetY, float targetZ, int index, float dt) {
    float* position = &CubePositions[3 * index];
    if (position[0] == targetX && position[1] == targetY && position[2] == targetZ) return;

    const float dx = targetX - position[0];
    const float dy = targetY - position[1];
    const float dz = targetZ - position[2];
    const float distanceSquared = dy * dy + dx * dx + dz * dz;
    // Close enough: the cube stays put, whatever velocity it still holds.
    if (distanceSquared <= SpringDeadZone) return;

    // Undamped, and pulling harder the farther the target: cubes overshoot and
    // swirl instead of settling. The velocity is a step per frame.
    const float pull = std::sqrt(distanceSquared) * SpringStrength;
    Vec3& velocity = velocities[index];
    velocity.x += dx * pull * dt;
    velocity.y += dy * pull * dt;
    velocity.z += dz * pull * dt;
    position[0] += velocity.x;
    position[1] += velocity.y;
    position[2] += velocity.z;
}

void LogoScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t user) {
    if (user == PulseInstrument) pulse += PulsePerNote;
}
