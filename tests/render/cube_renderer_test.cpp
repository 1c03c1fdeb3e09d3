/*
 * Checks the cube renderer by drawing into a headless GL context and reading the frame back. Each
 * test fills the global CubePositions, CubeSizes and CubeColors arrays, directly or through
 * SetCube, and calls DrawCubes with a count. It then reads the pixels with Frame and measures them
 * with FindPixels and the colour predicates. The last test reads GL state after a draw to show
 * that DrawCubes feeds client-side arrays and leaves no program, buffer, enabled attribute or
 * modelview change behind.
 */
#include "render/cube_renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

#include "app/gl_functions.h"
#include "gl_fixture.h"
#include "platform/gl/gl_proc.h"
#include "platform/gl/glu_subset.h"
#include "platform/headless/headless_gl.h"
#include "render/cube_arrays.h"

namespace {

// Strong red and blue with little green; the thresholds accept near-magenta pixels, not only an
// exact 255, 0, 255.
bool IsMagenta(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return r > 200 && g < 50 && b > 200;
}
// Any nonzero channel counts as lit: the bitwise OR of the three bytes converts to true as soon as
// one of them is set.
bool IsLit(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return r | g | b;
}

// Cube i's centre fills three consecutive floats of CubePositions from 3 * i, so cube 1 sits at
// offsets 3 to 5; CubeSizes[i] is its edge length.
void SetCube(int i, float x, float y, float z, float size) {
    CubePositions[3 * i] = x;
    CubePositions[3 * i + 1] = y;
    CubePositions[3 * i + 2] = z;
    CubeSizes[i] = size;
}

using CubeRendererTest = HeadlessGlTest;

// The depth test below needs a real depth buffer, and this pins the headless context to 32 bits.
TEST_F(CubeRendererTest, ContextHasTheDepthBufferAskedFor) {
    EXPECT_EQ(HeadlessDepthBits(), 32);
}

// The white clear is overwritten, so DrawCubes clears the colour buffer to black itself, even when
// asked to draw nothing.
TEST_F(CubeRendererTest, CountZeroClearsToBlack) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawCubes(0);
    const auto frame = Frame();
    EXPECT_EQ(FindPixels(frame, width, height, IsLit).count, 0);
}

// All 65,536 default cubes coincide: one magenta unit cube at the origin,
// 5 units in front of the eye, seen face on. Its front face (4.5 units away)
// spans 2 * 0.5 / 4.5 / tan(22.5 degrees) of the view height.
TEST_F(CubeRendererTest, DefaultArraysShowOneMagentaCubeOfThePerspectiveSize) {
    // MaxCubes draws every slot, but with the default arrays they all overlap exactly, so the
    // picture is that of one cube.
    DrawCubes(MaxCubes);
    const auto frame = Frame();
    SaveFrame(frame, "cube_renderer_default_cube");
    const PixelBox box = FindPixels(frame, width, height, IsMagenta);
    // Worked for a 720-row frame: 0.5 / 4.5 = 0.1111, divided by tan(22.5 degrees) = 0.4142, gives
    // 0.2682 of the height, about 193 rows.
    const double expectedSide = (0.5 / 4.5) / std::tan(22.5 * M_PI / 180.0) * height;
    // Equal counts mean every lit pixel is magenta: there are no edges, background or other
    // colours.
    EXPECT_EQ(box.count, FindPixels(frame, width, height, IsLit).count) << "nothing but magenta";
    EXPECT_NEAR(box.right - box.left + 1, expectedSide, 1.5);
    EXPECT_NEAR(box.bottom - box.top + 1, expectedSide, 1.5);
    // A box midpoint within a pixel of the frame centre shows the cube sits on the view axis.
    EXPECT_NEAR((box.left + box.right) / 2.0, width / 2.0, 1.0);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, height / 2.0, 1.0);
}

// Each case must leave the frame black: size zero, a centre at z = 10 that lies past the eye at z
// = 5, and a centre at z = -1000 past the far plane.
TEST_F(CubeRendererTest, InvisibleCubes) {
    struct Case {
        const char* why;
        float z, size;
    } cases[] = {
        {"size 0 collapses the cube", 0.0f, 0.0f},
        {"behind the eye", 10.0f, 1.0f},
        {"beyond the far plane", -1000.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // The arrays are global, so resetting before each case keeps the previous case's cube 0
        // from carrying over.
        ResetCubeArrays();
        SetCube(0, 0, 0, c.z, c.size);
        DrawCubes(1);
        EXPECT_EQ(FindPixels(Frame(), width, height, IsLit).count, 0) << c.why;
    }
}

TEST_F(CubeRendererTest, NearerCubesHideFartherOnesAndAlphaIsIgnored) {
    // The far front face at z = -9 is 14 units from the eye with half-width 1, which gives 1 / 14
    // = 0.071. The near one is 9.5 away with half-width 0.5, which gives 0.053. The far cube
    // therefore shows around the near one.
    SetCube(0, 0, 0, -10, 2);  // far, magenta
    SetCube(1, 0, 0, -5, 1);   // near, green, transparent alpha
    // Cube 1's RGBA is CubeColors[4..7]. Alpha 0 would hide it under blending, so a pure green
    // centre proves alpha is ignored.
    CubeColors[4] = 0, CubeColors[5] = 1, CubeColors[6] = 0, CubeColors[7] = 0;
    DrawCubes(2);
    const auto frame = Frame();
    SaveFrame(frame, "cube_renderer_depth");
    // Four RGBA bytes per pixel, row after row; this picks the pixel at the centre of the frame.
    const std::uint8_t* centre =
        &frame[(static_cast<std::size_t>(height / 2) * width + width / 2) * 4];
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_GT(FindPixels(frame, width, height, IsMagenta).count, 0) << "the far cube's rim shows";
}

TEST_F(CubeRendererTest, TextProjectionLeftInPlaceDoesNotMoveTheCubes) {
    SetCube(0, 1.0f, 0.5f, -3.0f, 1.0f);
    DrawCubes(1);
    const auto before = Frame();
    // This is the pixel projection that text drawing sets. An unchanged picture means DrawCubes
    // loads its own projection rather than drawing through this one.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    GluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    DrawCubes(1);
    EXPECT_EQ(Frame(), before);
    // A repeat draw that matches shows DrawCubes leaves nothing behind that alters the next draw.
    DrawCubes(1);
    EXPECT_EQ(Frame(), before) << "two draws in a row give the same picture";
}

TEST_F(CubeRendererTest, OneDrawOfClientArraysLeavesCleanState) {
    GLuint query = 0;
    // The query and attribute entry points are fetched at run time; glext.h supplies only their
    // pointer types.
    auto genQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(GetGlProcAddress("glGenQueries"));
    auto beginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(GetGlProcAddress("glBeginQuery"));
    auto endQuery = reinterpret_cast<PFNGLENDQUERYPROC>(GetGlProcAddress("glEndQuery"));
    auto queryResult =
        reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(GetGlProcAddress("glGetQueryObjectuiv"));
    auto attribPointer = reinterpret_cast<PFNGLGETVERTEXATTRIBPOINTERVPROC>(
        GetGlProcAddress("glGetVertexAttribPointerv"));
    genQueries(1, &query);
    // Counts the primitives the GL generates. Each cube is one 14-vertex triangle strip of 12
    // triangles, so 1000 cubes give 12000.
    beginQuery(GL_PRIMITIVES_GENERATED, query);
    DrawCubes(1000);
    endQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    queryResult(query, GL_QUERY_RESULT, &primitives);
    EXPECT_EQ(primitives, 12000u) << "one 14-vertex strip, 12 triangles, per cube";

    // Both start at -1 so that a query which writes nothing cannot pass as 0.
    GLint program = -1, arrayBuffer = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(arrayBuffer, 0) << "client-side arrays, no buffer objects";

    GLint maxAttributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttributes);
    bool anyEnabled = false, readsColors = false, readsSizes = false, readsPositions = false;
    auto getAttrib =
        reinterpret_cast<PFNGLGETVERTEXATTRIBIVPROC>(GetGlProcAddress("glGetVertexAttribiv"));
    // Walks every attribute slot. None may stay enabled, yet the stored pointers must include all
    // three client arrays, which shows the draw fed them as attributes and then only disabled
    // them.
    for (GLint i = 0; i < maxAttributes; ++i) {
        GLint enabled = 0;
        getAttrib(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        anyEnabled |= enabled != 0;
        void* pointer = nullptr;
        attribPointer(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        readsColors |= pointer == CubeColors;
        readsSizes |= pointer == CubeSizes;
        readsPositions |= pointer == CubePositions;
    }
    EXPECT_FALSE(anyEnabled);
    EXPECT_TRUE(readsColors && readsSizes && readsPositions);

    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so the modelview must be the
    // identity after the draw.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modelView[i], (i % 5 == 0) ? 1.0f : 0.0f);
}

}  // namespace
