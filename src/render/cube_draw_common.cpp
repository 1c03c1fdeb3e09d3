/*
 * Provides the unit cube strip and the per-frame eye set-up that both cube draws call.
 * BeginCubeEye runs after the cube program is made current and must be paired with EndCubeEye,
 * which pops the matrix it pushed.
 */
#include "render/cube_draw_common.h"

#include "render/cube_renderer.h"
#include "render/math_helpers.h"

// clang-format off
const float CubeStrip[14 * 3] = {
     0.5f,  0.5f,  0.5f,   -0.5f,  0.5f,  0.5f,    0.5f, -0.5f,  0.5f,   -0.5f, -0.5f,  0.5f,
    -0.5f, -0.5f, -0.5f,   -0.5f,  0.5f,  0.5f,   -0.5f,  0.5f, -0.5f,    0.5f,  0.5f,  0.5f,
     0.5f,  0.5f, -0.5f,    0.5f, -0.5f,  0.5f,    0.5f, -0.5f, -0.5f,   -0.5f, -0.5f, -0.5f,
     0.5f,  0.5f, -0.5f,   -0.5f,  0.5f, -0.5f,
};
// clang-format on

namespace {
constexpr float EyeDistance = 5.0f;
}  // namespace

void CompileCubeShader(GLuint shader, const char* source) {
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
}

void BeginCubeEye(const float projection[16], float view[16], float projView[16]) {
    glLoadIdentity();
    // The identity is loaded before the push, so after the pop the model-view matrix is the
    // identity, whatever the previous frame left there.
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -EyeDistance);
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    MultiplyMatrices(projection, view, projView);
}

void EndCubeEye() {
    glPopMatrix();
    gl.glUseProgram(0);
}
