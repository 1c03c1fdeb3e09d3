// The cube draw for contexts without geometry shaders (WebGL2, OpenGL ES 3.0):
// one instance per cube, its 14-vertex strip built in the vertex shader. The
// per-cube arrays go to buffer objects, since such contexts have no
// client-side arrays; each is sent again only when the scene changed it. It
// draws the same pictures as the geometry-shader draw (cube_renderer.cpp),
// which native programs keep; the build picks one.
#include "render/cube_renderer.h"

// The buffer, vertex-array and instancing entries are not in the fetched
// table: libGL exports them, and a WebGL2 build has them as its own calls.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

#include "app/gl_functions.h"
#include "render/cube_arrays.h"
#include "render/cube_draw_common.h"
#include "render/cube_instanced_shaders.h"

namespace {
constexpr int StripVertices = 14;

struct CubeRenderer {
    GLuint program, vertexShader, fragmentShader;
    GLint cubeLocation, projViewLocation;
    GLint positionAttribute, colorAttribute, sizeAttribute;
    GLuint vertexArray;
    float projection[16];
    float view[16];
    float projView[16];
} renderer;

// One attribute per cube from its own tightly packed buffer.
void SetUpInstanceAttribute(GLint attribute, GLuint buffer, int components) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glEnableVertexAttribArray(attribute);
    gl.glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    glVertexAttribDivisor(attribute, 1);
}

// One per-cube array's buffer, with a copy of what it holds. Most scenes
// leave one or two of their three arrays alone for the whole scene (the
// spinning cube moves none of its cubes, the explosion never recolours
// them), and a browser copies every upload to another process: an array the
// buffer already holds is not sent again.
template <int Components>
struct InstanceArray {
    GLuint buffer = 0;
    int heldCubes = -1;  // the buffer holds this many leading cubes, as in held
    float held[MaxCubes * Components];

    void Upload(const float* values, int cubes) {
        const std::size_t bytes = static_cast<std::size_t>(cubes) * Components * sizeof(float);
        if (cubes <= heldCubes && std::memcmp(held, values, bytes) == 0) return;
        std::memcpy(held, values, bytes);
        heldCubes = cubes;
        // A new store when it changes, so the driver never waits for the
        // previous frame's draw to finish reading the old one.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), values, GL_STREAM_DRAW);
    }
};
InstanceArray<3> positions;
InstanceArray<4> colors;
InstanceArray<1> sizes;
}  // namespace

void InitCubeRenderer() {
    renderer.program = gl.glCreateProgram();
    renderer.vertexShader = gl.glCreateShader(GL_VERTEX_SHADER);
    renderer.fragmentShader = gl.glCreateShader(GL_FRAGMENT_SHADER);

    CompileCubeShader(renderer.fragmentShader, CubeInstancedFragmentShaderSource);
    CompileCubeShader(renderer.vertexShader, CubeInstancedVertexShaderSource);

    gl.glAttachShader(renderer.program, renderer.vertexShader);
    gl.glAttachShader(renderer.program, renderer.fragmentShader);
    gl.glLinkProgram(renderer.program);
    gl.glUseProgram(renderer.program);

    renderer.cubeLocation = gl.glGetUniformLocationARB(renderer.program, "Cube");
    renderer.projViewLocation = gl.glGetUniformLocationARB(renderer.program, "ProjViewMatrix");
    renderer.positionAttribute = gl.glGetAttribLocation(renderer.program, "in_Position");
    renderer.colorAttribute = gl.glGetAttribLocation(renderer.program, "in_Color");
    renderer.sizeAttribute = gl.glGetAttribLocation(renderer.program, "in_Size");

    gl.glUniform3fv(renderer.cubeLocation, StripVertices, CubeStrip);

    glGetFloatv(GL_PROJECTION_MATRIX, renderer.projection);

    GLuint buffers[3];
    glGenBuffers(3, buffers);
    positions.buffer = buffers[0];
    colors.buffer = buffers[1];
    sizes.buffer = buffers[2];

    // The vertex array keeps the attributes' buffers and layout; the draw only
    // refills the buffers and binds it.
    glGenVertexArrays(1, &renderer.vertexArray);
    glBindVertexArray(renderer.vertexArray);
    SetUpInstanceAttribute(renderer.positionAttribute, positions.buffer, 3);
    SetUpInstanceAttribute(renderer.colorAttribute, colors.buffer, 4);
    SetUpInstanceAttribute(renderer.sizeAttribute, sizes.buffer, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    gl.glUseProgram(0);
}

void DrawCubes(int count) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const int cubes = std::clamp(count, 0, MaxCubes);
    gl.glUseProgram(renderer.program);

    BeginCubeEye(renderer.projection, renderer.view, renderer.projView);
    gl.glUniformMatrix4fv(renderer.projViewLocation, 1, GL_FALSE, renderer.projView);

    positions.Upload(CubePositions, cubes);
    colors.Upload(CubeColors, cubes);
    sizes.Upload(CubeSizes, cubes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glBindVertexArray(renderer.vertexArray);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, StripVertices, cubes);
    glBindVertexArray(0);

    EndCubeEye();
}
