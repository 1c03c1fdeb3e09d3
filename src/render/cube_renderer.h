#pragma once
// Draws the leading entries of the cube arrays as cubes, seen from (0, 0, 5)
// looking down -z through the projection captured at set-up. The build picks
// one of two draws that give the same clip positions: one draw of points from
// client-side arrays, expanded into cubes by a geometry shader
// (cube_renderer.cpp), or one instance per cube from buffer objects, for
// contexts without geometry shaders (cube_renderer_instanced.cpp).

// Needs a current context, the entry-point table and the show's projection.
void InitCubeRenderer();

// Clears the frame and draws cubes 0..count-1; leaves no program current,
// the attribute arrays disabled, no vertex array or array buffer bound and
// the identity in the model-view matrix.
void DrawCubes(int count);

// The unit cube as one triangle strip of 14 points.
extern const float CubeStrip[14 * 3];
