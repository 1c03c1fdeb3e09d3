#pragma once
// The instanced cube program's sources, passed to OpenGL exactly as stored
// here. One instance per cube: the vertex shader places vertex gl_VertexID of
// the unit cube's strip (the Cube uniform) around the instance's position,
// with the geometry shader's arithmetic in the geometry shader's order, so
// both draws give the same clip positions to the bit; the fragment shader
// writes the cube's colour.
//
// GLSL ES 3.00, the language of WebGL2 and OpenGL ES 3.0; desktop drivers
// with ARB_ES3_compatibility (Mesa's among them) take it as it is.

// clang-format off
inline constexpr char CubeInstancedVertexShaderSource[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform vec3 Cube[14];\n"
    "uniform mat4 ProjViewMatrix;\n"
    "in vec3 in_Position;\n"
    "in vec4 in_Color;\n"
    "in float in_Size;\n"
    "out vec4 CubeColor;\n"
    "void main(void)\n"
    "{\n"
    "float size = in_Size;\n"
    "vec4 point = vec4(in_Position, 1);\n"
    "vec4 pos = point + vec4(Cube[gl_VertexID] * size, 0.0);\n"
    "gl_Position = ProjViewMatrix * pos;\n"
    "CubeColor = in_Color;\n"
    "}\n";

inline constexpr char CubeInstancedFragmentShaderSource[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "in vec4 CubeColor;\n"
    "out vec4 ColorOut;\n"
    "void main(void)\n"
    "{\n"
    "ColorOut = CubeColor;\n"
    "}\n";
// clang-format on
