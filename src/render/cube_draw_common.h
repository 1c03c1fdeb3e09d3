#pragma once
// What the two cube draws share: the unit cube's strip (cube_renderer.h),
// shader compilation, and the eye every frame is seen from.

#include "app/gl_functions.h"

void CompileCubeShader(GLuint shader, const char* source);

// With the cube program current: the model-view matrix becomes the eye's,
// (0, 0, 5) looking down -z, pushed for EndCubeEye; view receives it and
// projView the projection times it.
void BeginCubeEye(const float projection[16], float view[16], float projView[16]);
// Pops the eye's matrix and leaves no program current.
void EndCubeEye();
