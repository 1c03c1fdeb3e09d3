/*
 * Builds one program from vertex, geometry and fragment shaders. Each frame, it points the
 * attributes at the client-side cube arrays and draws one point per cube for the geometry shader
 * to expand into the unit strip. InitCubeRenderer must run first: it fills the file's single
 * renderer record with uniform and attribute locations, uploads the strip, and captures the
 * projection that every DrawCubes reuses.
 */
#include "render/cube_renderer.h"

#include <algorithm>
#include <iterator>

#include "app/gl_functions.h"
#include "render/cube_arrays.h"
#include "render/cube_draw_common.h"
#include "render/cube_shaders.h"

namespace {
constexpr GLenum GeometryInputType = 0x8DDB;
constexpr GLenum GeometryOutputType = 0x8DDC;
constexpr GLenum GeometryVerticesOut = 0x8DDA;

// Filled once by InitCubeRenderer; DrawCubes rewrites view and projView each frame, while
// projection keeps the value captured at set-up.
struct CubeRenderer {
    GLuint program, vertexShader, fragmentShader, geometryShader;
    GLint cubeLocation, projectionLocation, viewLocation, projViewLocation;
    GLint positionAttribute, colorAttribute, sizeAttribute;
    float cube[14 * 3];
    float projection[16];
    float view[16];
    float projView[16];
} renderer;

}  // namespace

void InitCubeRenderer() {
    // The copy is what glUniform3fv sends below as the 14-entry Cube uniform.
    std::copy(std::begin(CubeStrip), std::end(CubeStrip), renderer.cube);

    renderer.program = gl.glCreateProgram();
    renderer.vertexShader = gl.glCreateShader(GL_VERTEX_SHADER);
    renderer.fragmentShader = gl.glCreateShader(GL_FRAGMENT_SHADER);
    renderer.geometryShader = gl.glCreateShader(GL_GEOMETRY_SHADER);

    CompileCubeShader(renderer.fragmentShader, CubeFragmentShaderSource);
    CompileCubeShader(renderer.vertexShader, CubeVertexShaderSource);
    CompileCubeShader(renderer.geometryShader, CubeGeometryShaderSource);

    gl.glAttachShader(renderer.program, renderer.vertexShader);
    gl.glAttachShader(renderer.program, renderer.fragmentShader);
    gl.glAttachShader(renderer.program, renderer.geometryShader);

    // The geometry shader's layout qualifiers say the same; the old-style
    // parameters only exist where ARB_geometry_shader4 does.
    if (gl.glProgramParameteriARB && GlHasExtension("GL_ARB_geometry_shader4")) {
        gl.glProgramParameteriARB(renderer.program, GeometryInputType, GL_POINTS);
        gl.glProgramParameteriARB(renderer.program, GeometryOutputType, GL_TRIANGLE_STRIP);
        gl.glProgramParameteriARB(renderer.program, GeometryVerticesOut, 14);
    }

    gl.glLinkProgram(renderer.program);
    // Uniform uploads go to the current program, so it stays current until the strip and
    // projection are set.
    gl.glUseProgram(renderer.program);

    renderer.cubeLocation = gl.glGetUniformLocationARB(renderer.program, "Cube");
    renderer.projectionLocation = gl.glGetUniformLocationARB(renderer.program, "ProjectionMatrix");
    renderer.viewLocation = gl.glGetUniformLocationARB(renderer.program, "ViewMatrix");
    renderer.projViewLocation = gl.glGetUniformLocationARB(renderer.program, "ProjViewMatrix");
    renderer.positionAttribute = gl.glGetAttribLocation(renderer.program, "in_Position");
    renderer.colorAttribute = gl.glGetAttribLocation(renderer.program, "in_Color");
    renderer.sizeAttribute = gl.glGetAttribLocation(renderer.program, "in_Size");

    gl.glUniform3fv(renderer.cubeLocation, 14, renderer.cube);

    // Read from the fixed-function projection matrix, so that matrix must be set before this call;
    // later changes to it never reach the cubes.
    glGetFloatv(GL_PROJECTION_MATRIX, renderer.projection);
    gl.glUniformMatrix4fv(renderer.projectionLocation, 1, GL_FALSE, renderer.projection);

    gl.glUseProgram(0);
}

void DrawCubes(int count) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    gl.glUseProgram(renderer.program);

    BeginCubeEye(renderer.projection, renderer.view, renderer.projView);

    gl.glUniformMatrix4fv(renderer.viewLocation, 1, GL_FALSE, renderer.view);
    gl.glUniformMatrix4fv(renderer.projViewLocation, 1, GL_FALSE, renderer.projView);

    gl.glEnableVertexAttribArray(renderer.colorAttribute);
    gl.glEnableVertexAttribArray(renderer.positionAttribute);
    gl.glEnableVertexAttribArray(renderer.sizeAttribute);

    // The pointers are read at the draw, so the arrays must already hold this frame's cubes.
    gl.glVertexAttribPointer(renderer.colorAttribute, 4, GL_FLOAT, GL_FALSE, 0, CubeColors);
    gl.glVertexAttribPointer(renderer.sizeAttribute, 1, GL_FLOAT, GL_FALSE, 0, CubeSizes);
    gl.glVertexAttribPointer(renderer.positionAttribute, 3, GL_FLOAT, GL_FALSE, 0, CubePositions);

    // A count of 70000 draws 65536 points; a negative count draws none.
    glDrawArrays(GL_POINTS, 0, std::clamp(count, 0, MaxCubes));

    // Each enabled array is disabled again, as the header promises callers.
    gl.glDisableVertexAttribArray(renderer.sizeAttribute);
    gl.glDisableVertexAttribArray(renderer.positionAttribute);
    gl.glDisableVertexAttribArray(renderer.colorAttribute);

    // Pops the eye matrix and unbinds the program, leaving the model-view identity.
    EndCubeEye();
}
