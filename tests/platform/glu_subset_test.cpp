// Our GLU calls against the system's (Mesa's GLU 9.0) on a headless context:
// the same doubles handed to glMultMatrixd and glOrtho, the same matrices on
// the stack, the same bytes in every mipmap level, the same unpack state
// after. The programs link only ours; this test links both.

#include "platform/gl/glu_subset.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/headless_gl.h"

namespace {

// What reached OpenGL's matrix calls, as bits: both GLUs' calls pass
// through the definitions below (this program's own, so libGLU's calls
// bind to them too) on their way to Mesa.
std::vector<std::uint64_t> matrixCalls;

void Record(const double* values, int count) {
    for (int i = 0; i < count; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        matrixCalls.push_back(bits);
    }
}

template <typename Entry>
Entry Next(const char* name) {
    return reinterpret_cast<Entry>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void glMultMatrixd(const GLdouble* m) {
    static const auto next = Next<void (*)(const GLdouble*)>("glMultMatrixd");
    Record(m, 16);
    next(m);
}

extern "C" void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,
                        GLdouble nearVal, GLdouble farVal) {
    static const auto next =
        Next<void (*)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble)>("glOrtho");
    const double values[] = {left, right, bottom, top, nearVal, farVal};
    Record(values, 6);
    next(left, right, bottom, top, nearVal, farVal);
}

namespace {

class GluSubsetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(OpenHeadlessGl(64, 64, &error)) << error;
    }
    static void TearDownTestSuite() { CloseHeadlessGl(); }
};

struct Projection {
    bool perspective;  // else orthographic
    double a, b, c, d;
};

struct Outcome {
    std::vector<std::uint64_t> calls;
    std::array<std::uint32_t, 16> matrix;
};

// One call on a fresh identity: what reached glMultMatrixd or glOrtho, and
// the projection matrix Mesa holds after it.
template <typename Call>
Outcome Run(Call call) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    matrixCalls.clear();
    call();
    Outcome outcome{matrixCalls, {}};
    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    std::memcpy(outcome.matrix.data(), m, sizeof m);
    return outcome;
}

void ExpectSameAsGlu(const Projection& p, const std::string& name) {
    const Outcome system = Run([&] {
        if (p.perspective) {
            gluPerspective(p.a, p.b, p.c, p.d);
        } else {
            gluOrtho2D(p.a, p.b, p.c, p.d);
        }
    });
    const Outcome ours = Run([&] {
        if (p.perspective) {
            GluPerspective(p.a, p.b, p.c, p.d);
        } else {
            GluOrtho2D(p.a, p.b, p.c, p.d);
        }
    });
    EXPECT_EQ(ours.calls, system.calls) << name;
    EXPECT_EQ(ours.matrix, system.matrix) << name;
}

TEST_F(GluSubsetTest, ProjectionsHandMesaTheSameDoubles) {
    const double aspect = 16.0 / 9.0;
    const std::vector<Projection> table = {
        // The show's: the window's perspective, the loading screen's pixels
        // (y down) and the credits' (y up), at both screen sizes.
        {true, 45.0, aspect, 1.0, 1000.0},
        {false, 0.0, 1280.0, 720.0, 0.0},
        {false, 0.0, 1920.0, 1080.0, 0.0},
        {false, 0.0, 1280.0, 0.0, 720.0},
        {false, 0.0, 1920.0, 0.0, 1080.0},
        // Others, and GLU's refusals: an empty depth range, a zero aspect, a
        // zero angle (nothing reaches GL); an empty ortho range (GL refuses).
        {true, 60.0, 4.0 / 3.0, 0.1, 100.0},
        {true, -45.0, 0.5, 1000.0, 1.0},
        {true, 179.9, 2.35, 1e-3, 1e6},
        {true, 30.0, 1.0, 5.0, 5.0},
        {true, 30.0, 0.0, 1.0, 5.0},
        {true, 0.0, 1.0, 1.0, 5.0},
        {false, -7.0, 13.0, 2.0, -9.0},
        {false, 3.0, 3.0, 0.0, 1.0},
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        ExpectSameAsGlu(table[i], "case " + std::to_string(i));
    }
    glGetError();

    // Angles and ranges all over, for libm's sine and cosine on both sides.
    std::mt19937 random(20110);
    std::uniform_real_distribution<double> angle(0.01, 179.99), aspectRatio(0.1, 10.0),
        nearPlane(1e-3, 10.0), depth(1.0, 1e5);
    for (int i = 0; i < 2000; ++i) {
        const double zNear = nearPlane(random);
        const Projection p{true, angle(random), aspectRatio(random), zNear, zNear + depth(random)};
        ExpectSameAsGlu(p, "random perspective " + std::to_string(i));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

struct UnpackState {
    GLint alignment, rowLength, skipRows, skipPixels;
    bool operator==(const UnpackState&) const = default;
};

UnpackState CurrentUnpackState() {
    UnpackState s{};
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &s.alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &s.rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &s.skipRows);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &s.skipPixels);
    return s;
}

void SetUnpackState(const UnpackState& s) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, s.alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, s.rowLength);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, s.skipRows);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, s.skipPixels);
}

struct Level {
    GLint width, height;
    std::vector<std::uint8_t> rgba;
    bool operator==(const Level&) const = default;
};

struct Built {
    GLint status;
    std::vector<Level> levels;  // up to the first level that is not there
    UnpackState after;
};

// A new texture built by one of the two, every level read back.
template <typename Build>
Built BuildTexture(const UnpackState& unpack, Build build) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    SetUnpackState(unpack);
    Built built{build(), {}, CurrentUnpackState()};
    SetUnpackState({4, 0, 0, 0});
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (GLint index = 0;; ++index) {
        Level level{};
        glGetTexLevelParameteriv(GL_TEXTURE_2D, index, GL_TEXTURE_WIDTH, &level.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, index, GL_TEXTURE_HEIGHT, &level.height);
        if (level.width == 0) break;
        level.rgba.resize(static_cast<std::size_t>(level.width) * level.height * 4);
        glGetTexImage(GL_TEXTURE_2D, index, GL_RGBA, GL_UNSIGNED_BYTE, level.rgba.data());
        built.levels.push_back(std::move(level));
    }
    glDeleteTextures(1, &texture);
    return built;
}

TEST_F(GluSubsetTest, MipmapsAreGlusToTheByte) {
    struct Case {
        const char* name;
        GLsizei width, height;
        UnpackState unpack;  // the caller's, which reads level 0
        std::size_t levels;
    };
    const std::vector<Case> table = {
        // The font's atlas: square, 128 pixels doubled until the glyphs fit,
        // under OpenGL's initial unpack state.
        {"128x128, as the font's first atlas", 128, 128, {4, 0, 0, 0}, 8},
        {"512x512", 512, 512, {4, 0, 0, 0}, 10},
        // Past the square: the short side reaches 1 first, after which GLU
        // averages pairs and rounds down.
        {"64x4", 64, 4, {4, 0, 0, 0}, 7},
        {"2x16", 2, 16, {4, 0, 0, 0}, 5},
        {"1x1", 1, 1, {4, 0, 0, 0}, 1},
        // Level 0 taken out of a larger image by the caller's unpack state,
        // its rows padded to 8 bytes.
        {"32x8 inside rows of 41 texels", 32, 8, {8, 41, 3, 5}, 6},
    };
    for (const Case& c : table) {
        const std::size_t rowTexels = c.unpack.rowLength > 0 ? c.unpack.rowLength : c.width;
        const std::size_t rowBytes =
            (rowTexels * 4 + c.unpack.alignment - 1) / c.unpack.alignment * c.unpack.alignment;
        const auto image = RandomBytes(rowBytes * (c.unpack.skipRows + c.height),
                                       static_cast<unsigned>(c.width * 1000 + c.height));
        const Built system = BuildTexture(c.unpack, [&] {
            return gluBuild2DMipmaps(GL_TEXTURE_2D, 4, c.width, c.height, GL_RGBA, GL_UNSIGNED_BYTE,
                                     image.data());
        });
        const Built ours = BuildTexture(c.unpack, [&] {
            return GluBuild2DMipmaps(GL_TEXTURE_2D, 4, c.width, c.height, GL_RGBA, GL_UNSIGNED_BYTE,
                                     image.data());
        });
        EXPECT_EQ(system.status, 0) << c.name;
        EXPECT_EQ(ours.status, 0) << c.name;
        ASSERT_EQ(system.levels.size(), c.levels) << c.name;
        ASSERT_EQ(ours.levels.size(), c.levels) << c.name;
        for (std::size_t i = 0; i < c.levels; ++i) {
            EXPECT_TRUE(ours.levels[i] == system.levels[i]) << c.name << ", level " << i;
        }
        EXPECT_EQ(ours.levels.back().width * ours.levels.back().height, 1) << c.name;
        EXPECT_TRUE(system.after == c.unpack) << c.name;
        EXPECT_TRUE(ours.after == c.unpack) << c.name;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

static_assert(GluInvalidEnum == GLU_INVALID_ENUM && GluInvalidValue == GLU_INVALID_VALUE);

TEST_F(GluSubsetTest, RefusedImagesUploadNothing) {
    struct Case {
        const char* name;
        GLsizei width, height;
        GLenum format, type;
        GLint status;
    };
    // Where GLU would scale a side to a power of two first, ours refuses:
    // the font never asks for it.
    const std::vector<Case> table = {
        {"100x100", 100, 100, GL_RGBA, GL_UNSIGNED_BYTE, GLU_INVALID_VALUE},
        {"64x48", 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, GLU_INVALID_VALUE},
        {"0x16", 0, 16, GL_RGBA, GL_UNSIGNED_BYTE, GLU_INVALID_VALUE},
        {"larger than GL_MAX_TEXTURE_SIZE", 1 << 30, 1, GL_RGBA, GL_UNSIGNED_BYTE,
         GLU_INVALID_VALUE},
        {"RGB", 16, 16, GL_RGB, GL_UNSIGNED_BYTE, GLU_INVALID_ENUM},
        {"float", 16, 16, GL_RGBA, GL_FLOAT, GLU_INVALID_ENUM},
    };
    const auto image = RandomBytes(128 * 128 * 4, 7);
    for (const Case& c : table) {
        const Built ours = BuildTexture({4, 0, 0, 0}, [&] {
            return GluBuild2DMipmaps(GL_TEXTURE_2D, 4, c.width, c.height, c.format, c.type,
                                     image.data());
        });
        EXPECT_EQ(ours.status, c.status) << c.name;
        EXPECT_TRUE(ours.levels.empty()) << c.name;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
