// The instanced cube draw against the geometry-shader draw, both in one
// program under their own names (tests/render/CMakeLists.txt): the same clip
// positions to the bit, the show's frames (walked on a virtual clock as the
// golden run does) the same but for a measured few pixels where faces tie,
// and the state the renderer's header promises.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/gl_state.h"
#include "app/loading_screen.h"
#include "app/memory.h"
#include "app/screen_size.h"
#include "app/system_init.h"
#include "demo/demo_init.h"
#include "demo/show_state.h"
#include "demo/timeline.h"
#include "platform/clock/clock.h"
#include "platform/clock/virtual_clock.h"
#include "platform/gl/glu_subset.h"
#include "platform/headless/headless_gl.h"
#include "platform/headless/png_writer.h"
#include "render/cube_arrays.h"
#include "render/cube_instanced_shaders.h"
#include "render/cube_renderer.h"
#include "render/cube_shaders.h"
#include "render/math_helpers.h"
#include "scene/scene_manager.h"

// src/render/cube_renderer.cpp and cube_renderer_instanced.cpp, renamed; both
// draw the one CubeStrip.
void InitGeometryCubeRenderer();
void DrawGeometryCubes(int count);
void InitInstancedCubeRenderer();
void DrawInstancedCubes(int count);

namespace {

constexpr int Fps = 60;
constexpr std::uint32_t Origin = 1000;
void NoProgress(void*, int) {}

using Pixels = std::vector<std::uint8_t>;

int Width() {
    return ScreenWidth();
}
int Height() {
    return ScreenHeight();
}

// One context and one show for the whole program: the scenes are made once.
class ShowContext : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(OpenHeadlessGl(Width(), Height(), &error)) << error;
        ASSERT_EQ(SystemInit(), 1);
        SetUpShowProjection();
        InitGeometryCubeRenderer();
        InitInstancedCubeRenderer();
        StartVirtualClock(Origin);
        ProgressCallback progress{nullptr, NoProgress};
        ASSERT_EQ(DemoInit(&progress), 1);
    }
    void TearDown() override {
        SetClockSource(nullptr);
        FreeScratchArena();
        CloseHeadlessGl();
    }
};
[[maybe_unused]] auto* const showContext = ::testing::AddGlobalTestEnvironment(new ShowContext);

bool SamePixel(const Pixels& a, const Pixels& b, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * Width() + x) * 4;
    return std::memcmp(&a[at], &b[at], 4) == 0;
}

int LitPixels(const Pixels& frame) {
    int lit = 0;
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        lit += (frame[i] | frame[i + 1] | frame[i + 2]) != 0;
    }
    return lit;
}

struct Comparison {
    int differing = 0;  // pixels whose RGBA differ
    // Differing pixels inside a face of the expected picture (the pixel and
    // its eight neighbours all of one colour), not on an edge between faces.
    int insideFaces = 0;
};

Comparison Compare(const Pixels& expected, const Pixels& actual) {
    Comparison result;
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            if (SamePixel(expected, actual, x, y)) continue;
            ++result.differing;
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = std::clamp(x + dx, 0, Width() - 1);
                    const int ny = std::clamp(y + dy, 0, Height() - 1);
                    const std::size_t at = (static_cast<std::size_t>(y) * Width() + x) * 4;
                    const std::size_t near = (static_cast<std::size_t>(ny) * Width() + nx) * 4;
                    uniform &= std::memcmp(&expected[at], &expected[near], 4) == 0;
                }
            }
            result.insideFaces += uniform;
        }
    }
    return result;
}

std::string OutputPath(const std::string& name) {
    return std::string(TESSEL_TEST_OUTPUT_DIR) + "/" + name + ".png";
}

// White where the two frames differ, the expected frame dimmed elsewhere.
void SaveDifference(const Pixels& expected, const Pixels& actual, const std::string& name) {
    Pixels mask(expected.size());
    for (std::size_t i = 0; i < expected.size(); i += 4) {
        const bool differs = std::memcmp(&expected[i], &actual[i], 4) != 0;
        for (int c = 0; c < 3; ++c) mask[i + c] = differs ? 255 : expected[i + c] / 4;
        mask[i + 3] = 255;
    }
    WritePng(OutputPath(name), Width(), Height(), mask);
}

struct DrawnPair {
    Pixels geometry, instanced;
};

DrawnPair DrawBoth(int count) {
    DrawnPair pair;
    DrawGeometryCubes(count);
    pair.geometry = ReadHeadlessFrame();
    DrawInstancedCubes(count);
    pair.instanced = ReadHeadlessFrame();
    return pair;
}

// Frames kept per scene: the emblem flying in and spinning, the spinning
// cube early and late, the sea, the creature, the explosion, the star field
// before and after the fade cue. The 1080 program checks two.
std::vector<int> KeptSeconds() {
    if (Height() == 1080) return {60, 97};
    return {2, 10, 20, 26, 30, 40, 50, 60, 75, 90, 97, 99, 105, 120, 135};
}

// Both draws hand the rasteriser the same clip positions (see the next
// test), but Mesa's llvmpipe takes them on from there by two routes: behind
// a geometry shader its C code divides by w and maps to the viewport, without
// one the vertex shader's compiled code does, rounding differently. Window
// positions and depths then differ by an ulp or so (depth by 1 to 3 ulps at
// 0.1% to 6% of the lit pixels), which shows only on edges where two faces
// tie: a pixel there goes to the other face. Measured at 720p: 9 pixels at
// 30 s, 6 to 7 at 10, 50 and 60 s, 4 at 20 s, none in the other ten frames;
// at 1080p: 44 at 60 s (the sea's many small cubes), none at 97 s.
int MaxTiedPixels() {
    return Height() == 1080 ? 64 : 16;
}

TEST(CubeDrawInstancedTest, ShowFramesMatchTheGeometryShaderDrawButForTiedFaces) {
    const std::vector<int> kept = KeptSeconds();
    std::size_t next = 0;
    for (int k = 0; next < kept.size(); ++k) {
        MoveVirtualClock(Origin + static_cast<std::uint32_t>(k * 1000 / Fps));
        ASSERT_EQ(DemoFrame(false), 0);
        if (k != kept[next] * Fps) continue;
        const int second = kept[next++];

        const int count = sceneManager->CurrentScene()->cubeCount;
        const DrawnPair frames = DrawBoth(count);
        const Comparison c = Compare(frames.geometry, frames.instanced);
        const int lit = LitPixels(frames.geometry);
        char name[64];
        std::snprintf(name, sizeof name, "cube_draw_instanced_%d_%03ds", Height(), second);
        WritePng(OutputPath(name), Width(), Height(), frames.instanced);
        if (c.differing)
            SaveDifference(frames.geometry, frames.instanced, name + std::string("_diff"));
        std::printf("%3d s: %5d cubes, %7d lit pixels, %d differ\n", second, count, lit,
                    c.differing);
        EXPECT_GT(lit, 0) << second << " s: a frame with something to compare";
        EXPECT_LE(c.differing, MaxTiedPixels()) << second << " s: see " << name << "_diff.png";
        EXPECT_EQ(c.insideFaces, 0) << second << " s: differences away from any edge";
    }
}

// A program of the given shaders whose vertices' clip positions are caught
// by transform feedback.
GLuint CapturingProgram(std::initializer_list<std::pair<GLenum, const char*>> shaders) {
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] : shaders) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        EXPECT_EQ(compiled, GL_TRUE) << source;
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    const char* varying = "gl_Position";
    glTransformFeedbackVaryings(program, 1, &varying, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    glUseProgram(program);
    glUniform3fv(glGetUniformLocation(program, "Cube"), 14, CubeStrip);
    return program;
}

// The clip positions of the cubes' triangles, three vertices each, in the
// order the draw puts them out; nothing is rasterised.
template <typename Draw>
std::vector<float> CaptureClipPositions(GLuint program, const float* projView, int cubes,
                                        Draw draw) {
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "ProjViewMatrix"), 1, GL_FALSE, projView);
    std::vector<float> positions(static_cast<std::size_t>(cubes) * 12 * 3 * 4);
    GLuint buffer = 0, query = 0;
    glGenBuffers(1, &buffer);
    glGenQueries(1, &query);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, positions.size() * sizeof(float), nullptr,
                 GL_STATIC_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
    glEnable(GL_RASTERIZER_DISCARD);
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
    glBeginTransformFeedback(GL_TRIANGLES);
    draw(program);
    glEndTransformFeedback();
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    glDisable(GL_RASTERIZER_DISCARD);
    GLuint written = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &written);
    EXPECT_EQ(written, static_cast<GLuint>(cubes) * 12);
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, positions.size() * sizeof(float),
                       positions.data());
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glDeleteQueries(1, &query);
    glDeleteBuffers(1, &buffer);
    glUseProgram(0);
    return positions;
}

void PointArray(GLuint program, const char* name, int components, const float* values) {
    const GLint attribute = glGetAttribLocation(program, name);
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, 0, values);
}

GLuint InstanceArray(GLuint program, const char* name, int components, const float* values) {
    const GLint attribute = glGetAttribLocation(program, name);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(MaxCubes) * components * 4, values,
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    glVertexAttribDivisor(attribute, 1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

// Puts cubes where a test wants them and gives the show's arrays back after.
class KeptArrays {
public:
    KeptArrays()
        : positions(std::begin(CubePositions), std::end(CubePositions)),
          colors(std::begin(CubeColors), std::end(CubeColors)),
          sizes(std::begin(CubeSizes), std::end(CubeSizes)) {
        ResetCubeArrays();
    }
    ~KeptArrays() {
        std::copy(positions.begin(), positions.end(), CubePositions);
        std::copy(colors.begin(), colors.end(), CubeColors);
        std::copy(sizes.begin(), sizes.end(), CubeSizes);
    }

private:
    std::vector<float> positions, colors, sizes;
};

// Cubes anywhere: across the view and beyond it, behind the eye and across
// the near plane, from tiny to large, each its own colour, from a fixed
// sequence.
void FillScatteredCubes() {
    std::uint32_t state = 12345;
    auto next = [&state](float low, float high) {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
    };
    for (int i = 0; i < MaxCubes; ++i) {
        CubePositions[3 * i] = next(-30.0f, 30.0f);
        CubePositions[3 * i + 1] = next(-20.0f, 20.0f);
        CubePositions[3 * i + 2] = next(-60.0f, 6.0f);
        CubeSizes[i] = next(0.001f, 3.0f);
        for (int c = 0; c < 3; ++c) CubeColors[4 * i + c] = next(0.2f, 1.0f);
    }
}

TEST(CubeDrawInstancedTest, ClipPositionsAreTheGeometryShadersToTheBit) {
    if (Height() != 720) GTEST_SKIP() << "the same at every size; the 720 program runs it";
    const KeptArrays kept;
    FillScatteredCubes();
    float projection[16], view[16], projView[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -5.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    glPopMatrix();
    MultiplyMatrices(projection, view, projView);

    const GLuint geometry = CapturingProgram({{GL_VERTEX_SHADER, CubeVertexShaderSource},
                                              {GL_GEOMETRY_SHADER, CubeGeometryShaderSource},
                                              {GL_FRAGMENT_SHADER, CubeFragmentShaderSource}});
    const std::vector<float> expected =
        CaptureClipPositions(geometry, projView, MaxCubes, [](GLuint program) {
            PointArray(program, "in_Position", 3, CubePositions);
            PointArray(program, "in_Color", 4, CubeColors);
            PointArray(program, "in_Size", 1, CubeSizes);
            glDrawArrays(GL_POINTS, 0, MaxCubes);
            for (GLuint i = 0; i < 3; ++i) glDisableVertexAttribArray(i);
        });

    const GLuint instanced =
        CapturingProgram({{GL_VERTEX_SHADER, CubeInstancedVertexShaderSource},
                          {GL_FRAGMENT_SHADER, CubeInstancedFragmentShaderSource}});
    const std::vector<float> actual =
        CaptureClipPositions(instanced, projView, MaxCubes, [](GLuint program) {
            GLuint vertexArray = 0;
            glGenVertexArrays(1, &vertexArray);
            glBindVertexArray(vertexArray);
            const GLuint buffers[] = {InstanceArray(program, "in_Position", 3, CubePositions),
                                      InstanceArray(program, "in_Color", 4, CubeColors),
                                      InstanceArray(program, "in_Size", 1, CubeSizes)};
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 14, MaxCubes);
            glBindVertexArray(0);
            glDeleteVertexArrays(1, &vertexArray);
            glDeleteBuffers(3, buffers);
        });
    glDeleteProgram(geometry);
    glDeleteProgram(instanced);

    ASSERT_EQ(expected.size(), actual.size());
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (std::memcmp(&expected[i], &actual[i], sizeof(float)) == 0) continue;
        if (!differing++) first = i;
    }
    EXPECT_EQ(differing, 0u) << "first at cube " << first / (12 * 3 * 4) << ", triangle "
                             << first / (3 * 4) % 12 << ", vertex " << first / 4 % 3;
    EXPECT_NE(std::count(expected.begin(), expected.end(), 0.0f),
              static_cast<std::ptrdiff_t>(expected.size()))
        << "positions were caught";
}

// Counts in a row, the buffers growing and shrinking between frames: each
// draw must show exactly the leading cubes (clamped to 0..MaxCubes), which is
// what a draw of every cube shows once the others have size 0. Both pictures
// come from the instanced draw, so they match to the byte.
TEST(CubeDrawInstancedTest, CountsInARowDrawExactlyTheLeadingCubes) {
    if (Height() != 720) GTEST_SKIP() << "the same at every size; the 720 program runs it";
    const KeptArrays kept;
    FillScatteredCubes();
    CubePositions[0] = 0.0f, CubePositions[1] = 0.0f, CubePositions[2] = -2.0f;  // in sight
    const std::vector<float> sizes(std::begin(CubeSizes), std::end(CubeSizes));
    const int counts[] = {1000, 10, 0, MaxCubes + 1, -3, 1};
    for (int count : counts) {
        const int leading = std::clamp(count, 0, MaxCubes);
        std::fill(CubeSizes + leading, std::end(CubeSizes), 0.0f);
        DrawInstancedCubes(MaxCubes);
        const Pixels expected = ReadHeadlessFrame();
        std::copy(sizes.begin(), sizes.end(), CubeSizes);

        DrawInstancedCubes(count);
        const Pixels actual = ReadHeadlessFrame();
        EXPECT_TRUE(actual == expected) << "count " << count;
        EXPECT_EQ(LitPixels(actual) > 0, leading > 0) << "count " << count;
    }
}

// The draw sends an array again only when it changed: each step below
// changes one array of the cubes in sight, or how many are drawn, and leaves
// the rest as the buffers hold them; the picture must follow that change.
TEST(CubeDrawInstancedTest, AChangeToAnyOneArrayIsDrawn) {
    if (Height() != 720) GTEST_SKIP() << "the same at every size; the 720 program runs it";
    const KeptArrays kept;
    // Cube 0 in the middle, cube 1 to its right: red, green or blue.
    const auto place = [](int cube, float x) {
        CubePositions[3 * cube] = x, CubePositions[3 * cube + 1] = 0.0f;
        CubePositions[3 * cube + 2] = -2.0f;
    };
    const auto paint = [](int cube, int channel) {
        for (int c = 0; c < 4; ++c) CubeColors[4 * cube + c] = (c == channel || c == 3);
    };
    enum : unsigned { Red = 1, Green = 2, Blue = 4 };
    struct Step {
        const char* change;
        void (*apply)(decltype(place), decltype(paint));
        int count;
        unsigned seen;  // the colours lit pixels show, and no others
    };
    const Step steps[] = {
        {"a red cube", [](auto p, auto c) { p(0, 0.0f), c(0, 0), CubeSizes[0] = 1.0f; }, 1, Red},
        {"nothing", [](auto, auto) {}, 1, Red},
        {"its colour", [](auto, auto c) { c(0, 1); }, 1, Green},
        {"its size to 0", [](auto, auto) { CubeSizes[0] = 0.0f; }, 1, 0},
        {"its size back", [](auto, auto) { CubeSizes[0] = 1.0f; }, 1, Green},
        {"its place, out of sight", [](auto p, auto) { p(0, 100.0f); }, 1, 0},
        {"its place, back", [](auto p, auto) { p(0, 0.0f); }, 1, Green},
        {"a blue cube beside it", [](auto p, auto c) { p(1, 1.5f), c(1, 2), CubeSizes[1] = 1.0f; },
         2, Green | Blue},
        {"the first red, one drawn", [](auto, auto c) { c(0, 0); }, 1, Red},
        {"two drawn again", [](auto, auto) {}, 2, Red | Blue},
    };
    for (const Step& step : steps) {
        step.apply(place, paint);
        DrawInstancedCubes(step.count);
        const Pixels frame = ReadHeadlessFrame();
        unsigned seen = 0;
        int other = 0;
        for (std::size_t i = 0; i < frame.size(); i += 4) {
            const unsigned colour = (frame[i] == 255) * Red + (frame[i + 1] == 255) * Green +
                                    (frame[i + 2] == 255) * Blue;
            const int sum = frame[i] + frame[i + 1] + frame[i + 2];
            const bool pure = sum == 255 && (colour == Red || colour == Green || colour == Blue);
            if (pure) seen |= colour;
            other += sum != 0 && !pure;
        }
        EXPECT_EQ(seen, step.seen) << "after " << step.change;
        EXPECT_EQ(other, 0) << "after " << step.change << ": pixels of another colour";
    }
}

TEST(CubeDrawInstancedTest, DrawLeavesCleanStateAndKeepsItsProjection) {
    const KeptArrays kept;
    CubePositions[0] = 1.0f, CubePositions[1] = 0.5f, CubePositions[2] = -3.0f;

    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    DrawInstancedCubes(1000);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    EXPECT_EQ(primitives, 12000u) << "one 14-vertex strip, 12 triangles, per cube";

    GLint program = -1, arrayBuffer = -1, vertexArray = -1, maxAttributes = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttributes);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(arrayBuffer, 0) << "the text's client-side arrays read memory, not a buffer";
    EXPECT_EQ(vertexArray, 0);
    for (GLint i = 0; i < maxAttributes; ++i) {
        GLint enabled = 0, divisor = 0;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        EXPECT_EQ(enabled, 0) << "attribute " << i;
        EXPECT_EQ(divisor, 0) << "attribute " << i;
    }
    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modelView[i], (i % 5 == 0) ? 1.0f : 0.0f);

    // The text's projection, left in place, does not move the cubes: the
    // draw keeps the projection it took at set-up.
    DrawInstancedCubes(1);
    const Pixels before = ReadHeadlessFrame();
    EXPECT_GT(LitPixels(before), 0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GluOrtho2D(0, Width(), 0, Height());
    glMatrixMode(GL_MODELVIEW);
    DrawInstancedCubes(1);
    EXPECT_TRUE(ReadHeadlessFrame() == before);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace
