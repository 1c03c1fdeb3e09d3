#pragma once
// The cube program's sources, passed to OpenGL exactly as stored here.
// The vertex shader passes each point through; the geometry shader emits a
// 14-vertex strip around it (the unit cube in the Cube uniform, scaled by the
// point's size); the fragment shader writes the point's colour.

// clang-format off
inline constexpr char CubeFragmentShaderSource[] =
    "#version 330\n"
    "in vec4 CubeColor; out vec4 ColorOut;void main() { const vec4 DiffuseColor = vec4(1.0, 0.0, 1.0, 1.0); ColorOut = CubeColor;}";

inline constexpr char CubeVertexShaderSource[] =
    "#version 330\n"
    "in vec3 in_Position; in vec4 in_Color;in float in_Size;out OutData {vec4 Position;vec4 Color;float Size;} dataOut;void main(){dataOut.Position = vec4(in_Position,1);dataOut.Color = in_Color;dataOut.Size = in_Size;}";

inline constexpr char CubeGeometryShaderSource[] =
    "#version 330\n"
    "#extension GL_EXT_gpu_shader4 : enable\n"
    "precision highp float;\n"
    "layout(points) in;\n"
    "layout(triangle_strip, max_vertices = 14) out;\n"
    "uniform vec3 Cube[14];\n"
    "uniform mat4 ProjectionMatrix;\n"
    "uniform mat4 ViewMatrix;\n"
    "uniform mat4 ProjViewMatrix;\n"
    "in OutData {\n"
    "vec4 Position;\n"
    "vec4 Color;\n"
    "float Size;\n"
    "} dataIn[];\n"
    "out vec4 CubeColor;\n"
    "void main(void)\n"
    "{\n"
    "for(int p = 0; p < dataIn.length(); ++p){\n"
    "float size = dataIn[p].Size;\n"
    "vec4 point = dataIn[p].Position;\n"
    "int id = gl_PrimitiveIDIn * p;\n"
    "for (int i = 0; i < 14; ++i)\n"
    "{\n"
    "vec4 pos = point + vec4(Cube[i] * size, 0.0f);\n"
    "gl_Position = ProjViewMatrix * pos;\n"
    "gl_PrimitiveID  = id;\n"
    "CubeColor = dataIn[p].Color;\n"
    "EmitVertex();\n"
    "}\n"
    "EndPrimitive();\n"
    "}\n"
    "}\n";
// clang-format on
