// The opening scene on the CPU: the slab built from the emblem (the real one
// and made-up images), the approach and the frame that settles, the spring's
// dead zone, the angle wrap, and the pulse.

#include "scenes/logo_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "assets/embedded_assets.h"
#include "render/cube_arrays.h"
#include "render/math_helpers.h"
#include "render/simd_level.h"

namespace {

struct Pixel {
    std::uint8_t r, g, b, a;
};
constexpr Pixel White{255, 255, 255, 255};
constexpr Pixel Black{0, 0, 0, 255};

void PutWord(std::vector<std::uint8_t>& bytes, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back((word >> shift) & 0xFF);
}

std::vector<std::uint8_t> MakeImage(std::uint32_t width, std::uint32_t height,
                                    const std::function<Pixel(int row, int column)>& pixel) {
    std::vector<std::uint8_t> bytes;
    PutWord(bytes, width * height);
    PutWord(bytes, width);
    PutWord(bytes, height);
    PutWord(bytes, 0);
    for (std::uint32_t i = 0; i < height; ++i) {
        for (std::uint32_t j = 0; j < width; ++j) {
            const Pixel p = pixel(static_cast<int>(i), static_cast<int>(j));
            bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
        }
    }
    return bytes;
}

bool RealEmblemPresent() {
    return EmbeddedEmblem().size() == 16 + 256 * 256 * 4;
}

// A stand-in with the real emblem's spread: a ring of white pixels.
std::vector<std::uint8_t> RingEmblem() {
    return MakeImage(256, 256, [](int i, int j) {
        const int dx = j - 128;
        const int dy = i - 128;
        const int r2 = dx * dx + dy * dy;
        return r2 >= 50 * 50 && r2 < 70 * 70 && (i + j) % 3 == 0 ? White : Black;
    });
}

class LogoSceneTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCubeArrays(); }

    std::unique_ptr<LogoScene> Made(const std::vector<std::uint8_t>& image) {
        auto scene = std::make_unique<LogoScene>();
        scene->InitFromImage(image);
        scene->Enter();
        return scene;
    }

    std::unique_ptr<LogoScene> MadeFromEmblem() {
        if (RealEmblemPresent()) {
            auto scene = std::make_unique<LogoScene>();
            scene->Init();
            scene->Enter();
            return scene;
        }
        return Made(RingEmblem());
    }

    static Vec3 Position(int i) {
        return Vec3{CubePositions[3 * i], CubePositions[3 * i + 1], CubePositions[3 * i + 2]};
    }
};

TEST_F(LogoSceneTest, TheRealEmblemGivesFourCubesDeepForEachOfItsWhitePixels) {
    if (!RealEmblemPresent()) GTEST_SKIP() << "the emblem asset is not in this build";
    auto scene = std::make_unique<LogoScene>();
    EXPECT_EQ(scene->cubeCount, MaxCubes);
    scene->Init();
    EXPECT_EQ(scene->cellCount, 9289u);
    EXPECT_EQ(scene->pulse, 2.0f);
    EXPECT_FALSE(scene->settled);
    EXPECT_EQ(scene->depthOffset, -250.0f);
    EXPECT_EQ(scene->angleZ, 0.0f);
    scene->Enter();
    EXPECT_EQ(scene->cubeCount, 37156);

    const float layers[4] = {-1.5f, -0.5f, 0.5f, 1.5f};
    for (std::uint32_t c = 0; c < scene->cellCount; ++c) {
        const Vec3& first = scene->restPoints[4 * c];
        // Rows 49..205 and columns 51..207 of the image.
        ASSERT_GE(first.x, 51 - 128) << c;
        ASSERT_LE(first.x, 207 - 128) << c;
        ASSERT_GE(first.y, 128 - 205) << c;
        ASSERT_LE(first.y, 128 - 49) << c;
        for (int k = 0; k < 4; ++k) {
            const Vec3& p = scene->restPoints[4 * c + k];
            ASSERT_EQ(p.x, first.x) << c;
            ASSERT_EQ(p.y, first.y) << c;
            ASSERT_EQ(p.z, layers[k]) << c;
            const Vec3& v = scene->velocities[4 * c + k];
            ASSERT_TRUE(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) << c;
        }
    }
}

TEST_F(LogoSceneTest, OnlyPureWhitePixelsCountRowByRowFromTheTop) {
    // 5 x 4: X = column - 2, Y = 2 - row.
    const Pixel image[4][5] = {
        {White, {255, 255, 255, 254}, White, Black, {200, 200, 200, 255}},
        {{255, 255, 254, 255}, Black, Black, Black, White},
        {Black, {254, 255, 255, 255}, Black, {255, 254, 255, 255}, Black},
        {Black, Black, Black, Black, White},
    };
    auto scene = Made(MakeImage(5, 4, [&](int i, int j) { return image[i][j]; }));

    const Vec3 expected[] = {{-2, 2, 0}, {0, 2, 0}, {2, 1, 0}, {2, -1, 0}};
    ASSERT_EQ(scene->cellCount, 4u);
    EXPECT_EQ(scene->cubeCount, 16);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(scene->restPoints[4 * c + 3].x, expected[c].x) << c;
        EXPECT_EQ(scene->restPoints[4 * c + 3].y, expected[c].y) << c;
    }
}

TEST_F(LogoSceneTest, AnImageWithMoreWhitePixelsThanTheSlabHoldsStopsAtCapacity) {
    auto scene = Made(MakeImage(256, 256, [](int, int) { return White; }));
    EXPECT_EQ(scene->cellCount, 9289u);
    EXPECT_EQ(scene->cubeCount, 37156);
    // Cell 9288 is pixel 36 x 256 + 72.
    const Vec3& last = scene->restPoints[LogoScene::CubeCapacity - 1];
    EXPECT_EQ(last.x, 72 - 128);
    EXPECT_EQ(last.y, 128 - 36);
    EXPECT_EQ(last.z, 1.5f);
}

TEST_F(LogoSceneTest, AnImageShorterThanItsHeaderSaysGivesNoCells) {
    auto whole = MakeImage(16, 16, [](int, int) { return White; });
    const std::vector<std::vector<std::uint8_t>> broken = {
        {},
        std::vector<std::uint8_t>(whole.begin(), whole.begin() + 12),
        std::vector<std::uint8_t>(whole.begin(), whole.end() - 1),
    };
    for (const auto& image : broken) {
        auto scene = Made(image);
        EXPECT_EQ(scene->cellCount, 0u) << image.size();
        EXPECT_EQ(scene->cubeCount, 0);
        EXPECT_EQ(scene->depthOffset, -250.0f);
        scene->Update(0.1f);  // nothing to move, nothing to break
    }
}

TEST_F(LogoSceneTest, ApproachFliesInGreenAndTheFrameAfterPassing250Settles) {
    auto scene = MadeFromEmblem();
    const int cubes = scene->cubeCount;
    ASSERT_GT(cubes, 0);

    // dt 0 in the first frame: the slab lies 250 units behind the origin.
    const struct {
        float dt;
        float depthOffset;
    } approach[] = {
        {0.0f, -250.0f}, {0.6f, -100.0f}, {0.6f, 50.0f}, {0.6f, 200.0f}, {0.6f, 350.0f}};
    for (const auto& frame : approach) {
        scene->Update(frame.dt);
        EXPECT_FALSE(scene->settled);
        EXPECT_EQ(scene->depthOffset, frame.depthOffset);
        for (int i = 0; i < cubes; ++i) {
            const Vec3& p = scene->restPoints[i];
            ASSERT_EQ(CubePositions[3 * i + 0], p.x) << i;
            ASSERT_EQ(CubePositions[3 * i + 1], p.y) << i;
            ASSERT_EQ(CubePositions[3 * i + 2], p.z - frame.depthOffset) << i;
            ASSERT_EQ(CubeColors[4 * i + 0], 0.0f);
            ASSERT_EQ(CubeColors[4 * i + 1], 1.0f);
            ASSERT_EQ(CubeColors[4 * i + 2], 0.0f);
            ASSERT_EQ(CubeColors[4 * i + 3], 1.0f) << "alpha is never written";
            ASSERT_EQ(CubeSizes[i], 1.0f) << "sizes are not written during the approach";
        }
    }
    EXPECT_EQ(scene->pulse, 1.0f);

    // The settling frame: depthOffset pinned to 250, and the cubes already
    // chase targets turned by the angles reached before this frame.
    Matrix4 turn;
    turn.SetTransform(0.0f, 0.0f, 0.0f, scene->angleZ, scene->angleY, scene->angleX);
    const float dt = 0.6f;
    scene->Update(dt);
    EXPECT_TRUE(scene->settled);
    EXPECT_EQ(scene->depthOffset, 250.0f);

    int moved = 0;
    for (int i = 0; i < cubes; ++i) {
        const Vec3& p = scene->restPoints[i];
        const float* m = turn.m;
        const float tx = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
        const float ty = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7];
        const float tz = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11] - 250.0f;
        Vec3 expected{p.x, p.y, p.z - 350.0f};
        const float dx = tx - expected.x, dy = ty - expected.y, dz = tz - expected.z;
        const float d2 = dy * dy + dx * dx + dz * dz;
        if (d2 > 20.0f) {
            const float s = std::sqrt(d2) * 0.00002f;
            expected.x += dx * s * dt;
            expected.y += dy * s * dt;
            expected.z += dz * s * dt;
            ++moved;
        }
        const Vec3 got = Position(i);
        ASSERT_EQ(got.x, expected.x) << i;
        ASSERT_EQ(got.y, expected.y) << i;
        ASSERT_EQ(got.z, expected.z) << i;

        const float v = (SinF(0.05f * got.z) + 1.0f) * 0.5f;
        ASSERT_EQ(CubeColors[4 * i + 0], 0.0f);
        ASSERT_EQ(CubeColors[4 * i + 1], v);
        ASSERT_EQ(CubeColors[4 * i + 2], v);
        const float depth = got.z - 250.0f;
        ASSERT_EQ(CubeSizes[i], (depth * depth + got.y * got.y + got.x * got.x) * 0.00001f + 1.0f);
    }
    // The slab starts about 100 units behind its targets: nearly all of it moves.
    EXPECT_GT(moved, cubes * 9 / 10);
}

TEST_F(LogoSceneTest, SpringLeavesACubeWithinTheDeadZoneAndNeverDampsOrScalesTheStep) {
    auto scene = Made(MakeImage(1, 1, [](int, int) { return White; }));
    scene->velocities[0] = Vec3{1.0f, 1.0f, 1.0f};

    // Exactly sqrt(20) away: no move, the stored velocity stays as it was.
    scene->SpringToTarget(4.0f, 2.0f, 0.0f, 0, 0.5f);
    EXPECT_EQ(Position(0).x, 0.0f);
    EXPECT_EQ(Position(0).z, 0.0f);
    EXPECT_EQ(scene->velocities[0].x, 1.0f);

    // Just outside: the pull grows the velocity, the whole velocity moves it.
    scene->SpringToTarget(4.0f, 2.0f, 0.5f, 0, 0.5f);
    const float s = std::sqrt(20.25f) * 0.00002f;
    const Vec3 v{1.0f + 4.0f * s * 0.5f, 1.0f + 2.0f * s * 0.5f, 1.0f + 0.5f * s * 0.5f};
    EXPECT_EQ(scene->velocities[0].x, v.x);
    EXPECT_EQ(scene->velocities[0].y, v.y);
    EXPECT_EQ(scene->velocities[0].z, v.z);
    EXPECT_EQ(Position(0).x, v.x);
    EXPECT_EQ(Position(0).y, v.y);
    EXPECT_EQ(Position(0).z, v.z);

    // dt 0 adds no pull, but the cube still takes its whole velocity.
    scene->SpringToTarget(100.0f, 0.0f, 0.0f, 0, 0.0f);
    EXPECT_EQ(Position(0).x, v.x + v.x);
    EXPECT_EQ(scene->velocities[0].x, v.x);
}

// A cube exactly on its target is at distance 0, inside the dead zone: on
// every vector path it stays put and keeps its velocity, and the cubes
// beside it in the same vector still move.
TEST_F(LogoSceneTest, ACubeExactlyOnItsTargetStaysPutOnEveryPath) {
    for (int level = 0; level <= static_cast<int>(SupportedSimdLevel()); ++level) {
        LimitSimdLevel(static_cast<SimdLevel>(level));
        ResetCubeArrays();
        // Eight white pixels at the left edge, far from the turn's centre: 32
        // cubes, whole vectors on every path.
        auto scene = Made(MakeImage(256, 1, [](int, int j) { return j < 8 ? White : Black; }));
        ASSERT_EQ(scene->cubeCount, 32);
        scene->Update(2.0f);  // past 250
        scene->Update(0.0f);  // settles
        ASSERT_TRUE(scene->settled);

        // Where the next Update aims cube 5: its rest point turned by the
        // angles as they stand now, pushed down -z.
        Matrix4 turn;
        turn.SetTransform(0.0f, 0.0f, 0.0f, scene->angleZ, scene->angleY, scene->angleX);
        const Vec3& rest = scene->restPoints[5];
        const float* m = turn.m;
        const Vec3 target{m[0] * rest.x + m[1] * rest.y + m[2] * rest.z + m[3],
                          m[4] * rest.x + m[5] * rest.y + m[6] * rest.z + m[7],
                          m[8] * rest.x + m[9] * rest.y + m[10] * rest.z + m[11] - 250.0f};
        CubePositions[15] = target.x;
        CubePositions[16] = target.y;
        CubePositions[17] = target.z;
        scene->velocities[5] = Vec3{3.0f, -2.0f, 1.0f};
        const Vec3 neighbour = Position(4);

        scene->Update(1.0f / 60.0f);
        EXPECT_EQ(Position(5).x, target.x) << SimdLevelName(static_cast<SimdLevel>(level));
        EXPECT_EQ(Position(5).y, target.y);
        EXPECT_EQ(Position(5).z, target.z);
        EXPECT_EQ(scene->velocities[5].x, 3.0f);
        EXPECT_EQ(scene->velocities[5].y, -2.0f);
        EXPECT_EQ(scene->velocities[5].z, 1.0f);
        EXPECT_NE(Position(4).z, neighbour.z) << "the cube beside it still chases";
        const float v = (SinF(0.05f * target.z) + 1.0f) * 0.5f;
        EXPECT_EQ(CubeColors[4 * 5 + 1], v);
    }
    LimitSimdLevel(SupportedSimdLevel());
}

TEST_F(LogoSceneTest, AnglesWrapOnceWhenStrictlyAbove360) {
    auto scene = Made(MakeImage(1, 1, [](int, int) { return Black; }));
    struct Case {
        float start, dt, y, x, z;
    };
    const Case cases[] = {
        {360.0f, 0.0f, 360.0f, 360.0f, 360.0f},
        {360.5f, 0.0f, 0.5f, 0.5f, 0.5f},
        {350.0f, 0.5f, 5.0f, 15.0f, 30.0f},
        {10.0f, 0.5f, 25.0f, 35.0f, 50.0f},
    };
    for (const Case& c : cases) {
        scene->angleY = scene->angleX = scene->angleZ = c.start;
        scene->Update(c.dt);
        EXPECT_EQ(scene->angleY, c.y) << c.start;
        EXPECT_EQ(scene->angleX, c.x) << c.start;
        EXPECT_EQ(scene->angleZ, c.z) << c.start;
    }
}

TEST_F(LogoSceneTest, InstrumentOneNotesStackAndThePulseFallsBackToOne) {
    auto scene = Made(MakeImage(1, 1, [](int, int) { return White; }));

    // During the approach a note raises the pulse but no size.
    scene->pulse = 1.0f;
    scene->OnMusicSync(0, 0, 0, 1);
    scene->Update(0.0f);
    EXPECT_EQ(scene->pulse, 3.0f);
    EXPECT_EQ(CubeSizes[0], 1.0f);

    scene->settled = true;
    scene->depthOffset = 250.0f;
    auto sizeWithoutPulse = [&] {
        const Vec3 p = Position(0);
        const float depth = p.z - 250.0f;
        return (depth * depth + p.y * p.y + p.x * p.x) * 0.00001f;
    };

    // Two notes in one frame add 4; other instruments change nothing.
    scene->pulse = 1.0f;
    for (std::uintptr_t user : {std::uintptr_t{1}, std::uintptr_t{0}, std::uintptr_t{2},
                                std::uintptr_t{8}, std::uintptr_t{19}, std::uintptr_t{1}}) {
        scene->OnMusicSync(7, 9, 0x00400030, user);
    }
    EXPECT_EQ(scene->pulse, 5.0f);

    // Sizes use the pulse as it stands, then it falls by 10 per second and
    // ends slightly below 1 before the next frame pins it.
    scene->pulse = 1.05f;
    scene->Update(0.01f);
    EXPECT_EQ(CubeSizes[0], sizeWithoutPulse() + 1.05f);
    EXPECT_EQ(scene->pulse, 1.05f - 10.0f * 0.01f);
    EXPECT_LT(scene->pulse, 1.0f);
    const float below = scene->pulse;
    scene->Update(0.01f);
    EXPECT_EQ(CubeSizes[0], sizeWithoutPulse() + below);
    EXPECT_EQ(scene->pulse, 1.0f);
}

}  // namespace
