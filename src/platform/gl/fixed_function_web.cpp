// ---------------------------------------------------------------------------
// Fixed-function OpenGL on WebGL2
// STANDS IN FOR: the compatibility-profile OpenGL of the native programs,
//   for the calls the loading screen, the window set-up, the cube draw's
//   matrices, the credits' text and GLU (glu_subset.h, the same code on
//   every system) make: glBegin/glEnd with glVertex2i/2f, glTexCoord2i/2f
//   and glColor3ub, glRecti, the model-view and projection stacks
//   (glMatrixMode, glLoadIdentity, glPushMatrix, glPopMatrix, glTranslatef,
//   glMultMatrixd, glOrtho, read back with glGetFloatv),
//   glEnable/glDisable(GL_TEXTURE_2D), glActiveTexture (the unit is kept
//   here), glTexEnvi, glPushAttrib/glPopAttrib,
//   glPushClientAttrib/glPopClientAttrib, and glTexImage2D with OpenGL 1.0's
//   internal formats 3 and 4. Every other GL call goes to WebGL2 untouched.
// LIMITATIONS: one texture unit (unit 0) takes part in fixed-function
//   drawing; texture environments MODULATE and REPLACE (any other mode draws
//   as MODULATE); no lighting, fog, texture matrix or display lists. The
//   attribute stacks keep the state the show changes between a push and its
//   pop (enables, blending, clear colour, colour mask, current colour and
//   texture coordinate, the 2D texture binding and environment, viewport and
//   depth range, matrix mode; the client pixel-store values), not the
//   parameters of texture objects. The matrices are the native programs' to
//   the bit (matrix_stack.h); pixels are rasterised by the browser's WebGL,
//   not by Mesa.
// DEPENDENCIES: Emscripten's WebGL2 library (the emscripten_gl* entries) and
//   html5_webgl.h for the current context and the entry-point look-up.
// ---------------------------------------------------------------------------
#include "platform/gl/fixed_function_web.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>
#include <webgl/webgl2.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/matrix_stack.h"

namespace {

struct Vertex {
    float x, y;
    float s, t;
    std::uint8_t color[4];
};

constexpr int MaxAttribDepth = 16;  // Mesa's depth for both attribute stacks

// What glPushAttrib keeps, whatever its mask; glPopAttrib puts back the
// groups the mask named.
struct AttribFrame {
    GLbitfield mask;
    // GL_ENABLE_BIT (blending and dithering also with GL_COLOR_BUFFER_BIT)
    GLboolean blend, cullFace, depthTest, scissorTest, polygonOffsetFill, dither;
    bool texture2D;
    // GL_COLOR_BUFFER_BIT
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEquationRgb,
        blendEquationAlpha;
    GLfloat blendColor[4], clearColor[4];
    GLboolean colorMask[4];
    // GL_CURRENT_BIT
    std::uint8_t color[4];
    float texCoord[2];
    // GL_TEXTURE_BIT
    GLint textureBinding2D;
    GLint textureEnvMode;
    // GL_VIEWPORT_BIT
    GLint viewport[4];
    GLfloat depthRange[2];
    // GL_TRANSFORM_BIT
    GLenum matrixMode;
};

constexpr GLenum PixelStoreNames[] = {
    GL_UNPACK_ALIGNMENT,    GL_UNPACK_ROW_LENGTH,  GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
    GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_IMAGES, GL_PACK_ALIGNMENT,   GL_PACK_ROW_LENGTH,
    GL_PACK_SKIP_ROWS,      GL_PACK_SKIP_PIXELS,
};
using PixelStoreFrame = std::array<GLint, std::size(PixelStoreNames)>;

struct Program {
    GLuint program = 0, vertexArray = 0, buffer = 0;
    GLint projection = -1, modelView = -1, mode = -1;
    // The mode as last set: a program keeps its uniforms, and some browsers
    // check every uniform call against the program's list.
    GLint modeSet = -1;
};

struct State {
    MatrixStack modelView, projection;
    GLenum matrixMode = GL_MODELVIEW;
    bool texture2D = false;
    GLint textureEnvMode = GL_MODULATE;
    std::uint8_t color[4] = {255, 255, 255, 255};
    float texCoord[2] = {0.0f, 0.0f};
    bool inBegin = false;
    GLenum primitive = GL_QUADS;
    std::vector<Vertex> vertices;
    std::vector<AttribFrame> attribStack;
    std::vector<PixelStoreFrame> clientStack;
    GLenum pendingError = GL_NO_ERROR;
    std::string extensions;
    Program drawing;
    // The active texture unit, kept here rather than asked of WebGL: the
    // question is a round trip to the browser's GPU process in Firefox, about
    // a millisecond, and each textured draw asked it.
    GLenum activeTexture = GL_TEXTURE0;
    GLint textureUnits = 0;  // asked once, when a unit is first chosen
};

State state;

// The version the show's check reads: WebGL2 with this stand-in offers
// everything the browser build calls (the cube draw needs no geometry
// shader there), which on the desktop takes OpenGL 3.3.
constexpr char VersionText[] = "3.3 (OpenGL ES 3.0, WebGL 2.0, fixed-function stand-in)";
// What the stand-in adds to WebGL's extension list: the GLSL objects, under
// their core names, which the entry-point look-up also answers to.
constexpr char AddedExtensions[] = "GL_ARB_shader_objects";

constexpr char VertexShaderSource[] = R"(#version 300 es
uniform mat4 Projection;
uniform mat4 ModelView;
in vec2 Position;
in vec2 TexCoord;
in vec4 Color;
out vec2 texCoord;
out vec4 color;
void main() {
    texCoord = TexCoord;
    color = Color;
    gl_Position = Projection * (ModelView * vec4(Position, 0.0, 1.0));
}
)";

// Mode: 0 untextured, 1 MODULATE, 2 REPLACE.
constexpr char FragmentShaderSource[] = R"(#version 300 es
precision highp float;
uniform sampler2D Texture;
uniform int Mode;
in vec2 texCoord;
in vec4 color;
out vec4 fragColor;
void main() {
    if (Mode == 0) {
        fragColor = color;
    } else {
        vec4 texel = texture(Texture, texCoord);
        fragColor = Mode == 1 ? color * texel : texel;
    }
}
)";

constexpr GLuint PositionAttribute = 0;
constexpr GLuint TexCoordAttribute = 1;
constexpr GLuint ColorAttribute = 2;

void RaiseError(GLenum error) {
    if (state.pendingError == GL_NO_ERROR) state.pendingError = error;
}

MatrixStack* CurrentStack() {
    return state.matrixMode == GL_PROJECTION ? &state.projection : &state.modelView;
}

GLuint CompileShader(GLenum type, const char* source) {
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

bool MakeProgram() {
    Program& p = state.drawing;
    if (p.program) return true;
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, VertexShaderSource);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, FragmentShaderSource);
    p.program = emscripten_glCreateProgram();
    emscripten_glAttachShader(p.program, vertex);
    emscripten_glAttachShader(p.program, fragment);
    emscripten_glBindAttribLocation(p.program, PositionAttribute, "Position");
    emscripten_glBindAttribLocation(p.program, TexCoordAttribute, "TexCoord");
    emscripten_glBindAttribLocation(p.program, ColorAttribute, "Color");
    emscripten_glLinkProgram(p.program);
    // Flagged for deletion now, gone with the program.
    emscripten_glDeleteShader(vertex);
    emscripten_glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    emscripten_glGetProgramiv(p.program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        emscripten_glDeleteProgram(p.program);
        p.program = 0;
        return false;
    }
    p.projection = emscripten_glGetUniformLocation(p.program, "Projection");
    p.modelView = emscripten_glGetUniformLocation(p.program, "ModelView");
    p.mode = emscripten_glGetUniformLocation(p.program, "Mode");
    // The sampler Texture is never set: linking starts every uniform at 0,
    // the unit the stand-in draws from.

    GLint previousArray = 0, previousBuffer = 0;
    emscripten_glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    emscripten_glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    emscripten_glGenVertexArrays(1, &p.vertexArray);
    emscripten_glGenBuffers(1, &p.buffer);
    emscripten_glBindVertexArray(p.vertexArray);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    emscripten_glEnableVertexAttribArray(PositionAttribute);
    emscripten_glVertexAttribPointer(PositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<const void*>(offsetof(Vertex, x)));
    emscripten_glEnableVertexAttribArray(TexCoordAttribute);
    emscripten_glVertexAttribPointer(TexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<const void*>(offsetof(Vertex, s)));
    emscripten_glEnableVertexAttribArray(ColorAttribute);
    emscripten_glVertexAttribPointer(ColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                     reinterpret_cast<const void*>(offsetof(Vertex, color)));
    emscripten_glBindVertexArray(static_cast<GLuint>(previousArray));
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
    return true;
}

// Texturing takes part when it is enabled and unit 0 has a texture bound;
// with none bound, OpenGL would see an incomplete texture and not texture.
GLint DrawingMode() {
    if (!state.texture2D) return 0;
    const GLenum active = state.activeTexture;
    if (active != GL_TEXTURE0) emscripten_glActiveTexture(GL_TEXTURE0);
    GLint bound = 0;
    emscripten_glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (active != GL_TEXTURE0) emscripten_glActiveTexture(active);
    if (bound == 0) return 0;
    return state.textureEnvMode == GL_REPLACE ? 2 : 1;
}

// What the primitive becomes in WebGL, which has no quads or polygons.
GLenum ExpandPrimitive(GLenum primitive, std::vector<Vertex>& vertices) {
    switch (primitive) {
        case GL_QUADS: {
            std::vector<Vertex> triangles;
            triangles.reserve(vertices.size() / 4 * 6);
            for (std::size_t q = 0; q + 3 < vertices.size(); q += 4) {
                const Vertex* v = &vertices[q];
                for (const int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(v[i]);
            }
            vertices.swap(triangles);
            return GL_TRIANGLES;
        }
        case GL_QUAD_STRIP:
            return GL_TRIANGLE_STRIP;
        case GL_POLYGON:
            return GL_TRIANGLE_FAN;
        default:
            return primitive;
    }
}

void DrawVertices(GLenum primitive, std::vector<Vertex>& vertices) {
    const GLenum mode = ExpandPrimitive(primitive, vertices);
    if (vertices.empty() || !MakeProgram()) return;
    Program& p = state.drawing;

    // The show's own program, vertex array and buffer come back afterwards.
    GLint previousProgram = 0, previousArray = 0, previousBuffer = 0;
    emscripten_glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    emscripten_glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    emscripten_glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);

    emscripten_glUseProgram(p.program);
    emscripten_glUniformMatrix4fv(p.projection, 1, GL_FALSE, state.projection.Top().data());
    emscripten_glUniformMatrix4fv(p.modelView, 1, GL_FALSE, state.modelView.Top().data());
    if (const GLint drawingMode = DrawingMode(); drawingMode != p.modeSet) {
        emscripten_glUniform1i(p.mode, drawingMode);
        p.modeSet = drawingMode;
    }
    emscripten_glBindVertexArray(p.vertexArray);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER,
                            static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                            vertices.data(), GL_STREAM_DRAW);
    emscripten_glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));

    emscripten_glUseProgram(static_cast<GLuint>(previousProgram));
    emscripten_glBindVertexArray(static_cast<GLuint>(previousArray));
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
}

void AddVertex(float x, float y) {
    if (!state.inBegin) return;
    Vertex v{x, y, state.texCoord[0], state.texCoord[1], {}};
    std::memcpy(v.color, state.color, sizeof v.color);
    state.vertices.push_back(v);
}

GLboolean IsEnabled(GLenum cap) {
    return emscripten_glIsEnabled(cap);
}

void SetEnabled(GLenum cap, GLboolean on) {
    if (on) {
        emscripten_glEnable(cap);
    } else {
        emscripten_glDisable(cap);
    }
}

AttribFrame SaveAttribs(GLbitfield mask) {
    AttribFrame f{};
    f.mask = mask;
    f.blend = IsEnabled(GL_BLEND);
    f.cullFace = IsEnabled(GL_CULL_FACE);
    f.depthTest = IsEnabled(GL_DEPTH_TEST);
    f.scissorTest = IsEnabled(GL_SCISSOR_TEST);
    f.polygonOffsetFill = IsEnabled(GL_POLYGON_OFFSET_FILL);
    f.dither = IsEnabled(GL_DITHER);
    f.texture2D = state.texture2D;
    emscripten_glGetIntegerv(GL_BLEND_SRC_RGB, &f.blendSrcRgb);
    emscripten_glGetIntegerv(GL_BLEND_DST_RGB, &f.blendDstRgb);
    emscripten_glGetIntegerv(GL_BLEND_SRC_ALPHA, &f.blendSrcAlpha);
    emscripten_glGetIntegerv(GL_BLEND_DST_ALPHA, &f.blendDstAlpha);
    emscripten_glGetIntegerv(GL_BLEND_EQUATION_RGB, &f.blendEquationRgb);
    emscripten_glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &f.blendEquationAlpha);
    emscripten_glGetFloatv(GL_BLEND_COLOR, f.blendColor);
    emscripten_glGetFloatv(GL_COLOR_CLEAR_VALUE, f.clearColor);
    emscripten_glGetBooleanv(GL_COLOR_WRITEMASK, f.colorMask);
    std::memcpy(f.color, state.color, sizeof f.color);
    std::memcpy(f.texCoord, state.texCoord, sizeof f.texCoord);
    emscripten_glGetIntegerv(GL_TEXTURE_BINDING_2D, &f.textureBinding2D);
    f.textureEnvMode = state.textureEnvMode;
    emscripten_glGetIntegerv(GL_VIEWPORT, f.viewport);
    emscripten_glGetFloatv(GL_DEPTH_RANGE, f.depthRange);
    f.matrixMode = state.matrixMode;
    return f;
}

void RestoreAttribs(const AttribFrame& f) {
    const GLbitfield mask = f.mask;
    if (mask & GL_ENABLE_BIT) {
        SetEnabled(GL_CULL_FACE, f.cullFace);
        SetEnabled(GL_DEPTH_TEST, f.depthTest);
        SetEnabled(GL_SCISSOR_TEST, f.scissorTest);
        SetEnabled(GL_POLYGON_OFFSET_FILL, f.polygonOffsetFill);
    }
    if (mask & (GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT)) {
        SetEnabled(GL_BLEND, f.blend);
        SetEnabled(GL_DITHER, f.dither);
    }
    if (mask & (GL_ENABLE_BIT | GL_TEXTURE_BIT)) state.texture2D = f.texture2D;
    if (mask & GL_COLOR_BUFFER_BIT) {
        emscripten_glBlendFuncSeparate(
            static_cast<GLenum>(f.blendSrcRgb), static_cast<GLenum>(f.blendDstRgb),
            static_cast<GLenum>(f.blendSrcAlpha), static_cast<GLenum>(f.blendDstAlpha));
        emscripten_glBlendEquationSeparate(static_cast<GLenum>(f.blendEquationRgb),
                                           static_cast<GLenum>(f.blendEquationAlpha));
        emscripten_glBlendColor(f.blendColor[0], f.blendColor[1], f.blendColor[2], f.blendColor[3]);
        emscripten_glClearColor(f.clearColor[0], f.clearColor[1], f.clearColor[2], f.clearColor[3]);
        emscripten_glColorMask(f.colorMask[0], f.colorMask[1], f.colorMask[2], f.colorMask[3]);
    }
    if (mask & GL_CURRENT_BIT) {
        std::memcpy(state.color, f.color, sizeof f.color);
        std::memcpy(state.texCoord, f.texCoord, sizeof f.texCoord);
    }
    if (mask & GL_TEXTURE_BIT) {
        // A texture deleted since the push leaves the binding empty.
        const auto texture = static_cast<GLuint>(f.textureBinding2D);
        emscripten_glBindTexture(GL_TEXTURE_2D,
                                 texture && emscripten_glIsTexture(texture) ? texture : 0);
        state.textureEnvMode = f.textureEnvMode;
    }
    if (mask & GL_VIEWPORT_BIT) {
        emscripten_glViewport(f.viewport[0], f.viewport[1], f.viewport[2], f.viewport[3]);
        emscripten_glDepthRangef(f.depthRange[0], f.depthRange[1]);
    }
    if (mask & GL_TRANSFORM_BIT) state.matrixMode = f.matrixMode;
}

bool HasContext() {
    return emscripten_webgl_get_current_context() != 0;
}

}  // namespace

void StartFixedFunction() {
    // A fresh context has none of the previous one's objects either.
    state = State{};
}

void StopFixedFunction() {
    Program& p = state.drawing;
    if (HasContext() && p.program) {
        emscripten_glDeleteProgram(p.program);
        emscripten_glDeleteVertexArrays(1, &p.vertexArray);
        emscripten_glDeleteBuffers(1, &p.buffer);
    }
    p = Program{};
}

// --- OpenGL 1.x entry points --------------------------------------------

extern "C" {

void glBegin(GLenum mode) {
    if (state.inBegin) return RaiseError(GL_INVALID_OPERATION);
    state.inBegin = true;
    state.primitive = mode;
    state.vertices.clear();
}

void glEnd() {
    if (!state.inBegin) return RaiseError(GL_INVALID_OPERATION);
    state.inBegin = false;
    DrawVertices(state.primitive, state.vertices);
}

void glVertex2i(GLint x, GLint y) {
    AddVertex(static_cast<float>(x), static_cast<float>(y));
}

void glVertex2f(GLfloat x, GLfloat y) {
    AddVertex(x, y);
}

void glTexCoord2i(GLint s, GLint t) {
    state.texCoord[0] = static_cast<float>(s);
    state.texCoord[1] = static_cast<float>(t);
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    state.texCoord[0] = s;
    state.texCoord[1] = t;
}

void glColor3ub(GLubyte red, GLubyte green, GLubyte blue) {
    state.color[0] = red;
    state.color[1] = green;
    state.color[2] = blue;
    state.color[3] = 255;
}

void glRecti(GLint x1, GLint y1, GLint x2, GLint y2) {
    if (state.inBegin) return RaiseError(GL_INVALID_OPERATION);
    glBegin(GL_POLYGON);
    glVertex2i(x1, y1);
    glVertex2i(x2, y1);
    glVertex2i(x2, y2);
    glVertex2i(x1, y2);
    glEnd();
}

void glMatrixMode(GLenum mode) {
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION) return RaiseError(GL_INVALID_ENUM);
    state.matrixMode = mode;
}

void glLoadIdentity() {
    CurrentStack()->LoadIdentity();
}

void glPushMatrix() {
    if (!CurrentStack()->Push()) RaiseError(GL_STACK_OVERFLOW);
}

void glPopMatrix() {
    if (!CurrentStack()->Pop()) RaiseError(GL_STACK_UNDERFLOW);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    CurrentStack()->Translate(x, y, z);
}

void glMultMatrixd(const GLdouble* m) {
    std::array<double, 16> matrix;
    std::memcpy(matrix.data(), m, sizeof matrix);
    CurrentStack()->Multiply(matrix);
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
             GLdouble farVal) {
    if (!CurrentStack()->Ortho(left, right, bottom, top, nearVal, farVal)) {
        RaiseError(GL_INVALID_VALUE);
    }
}

void glTexEnvi(GLenum target, GLenum pname, GLint param) {
    if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE) {
        return RaiseError(GL_INVALID_ENUM);
    }
    state.textureEnvMode = param;
}

void glPushAttrib(GLbitfield mask) {
    if (static_cast<int>(state.attribStack.size()) >= MaxAttribDepth) {
        return RaiseError(GL_STACK_OVERFLOW);
    }
    state.attribStack.push_back(SaveAttribs(mask));
}

void glPopAttrib() {
    if (state.attribStack.empty()) return RaiseError(GL_STACK_UNDERFLOW);
    RestoreAttribs(state.attribStack.back());
    state.attribStack.pop_back();
}

void glPushClientAttrib(GLbitfield mask) {
    if (static_cast<int>(state.clientStack.size()) >= MaxAttribDepth) {
        return RaiseError(GL_STACK_OVERFLOW);
    }
    PixelStoreFrame frame{};
    frame.fill(-1);  // -1: not saved
    if (mask & GL_CLIENT_PIXEL_STORE_BIT) {
        for (std::size_t i = 0; i < frame.size(); ++i) {
            emscripten_glGetIntegerv(PixelStoreNames[i], &frame[i]);
        }
    }
    state.clientStack.push_back(frame);
}

void glPopClientAttrib() {
    if (state.clientStack.empty()) return RaiseError(GL_STACK_UNDERFLOW);
    const PixelStoreFrame& frame = state.clientStack.back();
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] >= 0) emscripten_glPixelStorei(PixelStoreNames[i], frame[i]);
    }
    state.clientStack.pop_back();
}

// --- WebGL2 entry points with fixed-function cases ------------------------

void glEnable(GLenum cap) {
    if (cap == GL_TEXTURE_2D) {
        state.texture2D = true;
    } else {
        emscripten_glEnable(cap);
    }
}

void glDisable(GLenum cap) {
    if (cap == GL_TEXTURE_2D) {
        state.texture2D = false;
    } else {
        emscripten_glDisable(cap);
    }
}

void glActiveTexture(GLenum texture) {
    if (state.textureUnits == 0) {
        emscripten_glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &state.textureUnits);
    }
    emscripten_glActiveTexture(texture);
    // WebGL refuses a unit beyond its own (its error is WebGL's to report)
    // and keeps the one before.
    if (texture >= GL_TEXTURE0 && texture - GL_TEXTURE0 < static_cast<GLenum>(state.textureUnits)) {
        state.activeTexture = texture;
    }
}

void glGetFloatv(GLenum pname, GLfloat* params) {
    switch (pname) {
        case GL_MODELVIEW_MATRIX:
            std::memcpy(params, state.modelView.Top().data(), 16 * sizeof(GLfloat));
            return;
        case GL_PROJECTION_MATRIX:
            std::memcpy(params, state.projection.Top().data(), 16 * sizeof(GLfloat));
            return;
        default:
            emscripten_glGetFloatv(pname, params);
    }
}

GLenum glGetError() {
    const GLenum own = state.pendingError;
    if (own != GL_NO_ERROR) {
        state.pendingError = GL_NO_ERROR;
        return own;
    }
    return emscripten_glGetError();
}

// Null with no context current, as OpenGL answers then.
const GLubyte* glGetString(GLenum name) {
    if (!HasContext()) return nullptr;
    if (name == GL_VERSION) return reinterpret_cast<const GLubyte*>(VersionText);
    if (name == GL_EXTENSIONS) {
        if (state.extensions.empty()) {
            const GLubyte* webgl = emscripten_glGetString(GL_EXTENSIONS);
            state.extensions = webgl ? reinterpret_cast<const char*>(webgl) : "";
            if (!state.extensions.empty()) state.extensions += ' ';
            state.extensions += AddedExtensions;
        }
        return reinterpret_cast<const GLubyte*>(state.extensions.c_str());
    }
    return emscripten_glGetString(name);
}

// OpenGL 1.0's internal formats are component counts, which WebGL2 does not
// take; GLU hands on whatever its caller gave.
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) {
    if (internalFormat == 3) internalFormat = GL_RGB8;
    if (internalFormat == 4) internalFormat = GL_RGBA8;
    emscripten_glTexImage2D(target, level, internalFormat, width, height, border, format, type,
                            pixels);
}

}  // extern "C"

// --- Entry-point look-up ---------------------------------------------------

GlProc LookUpWebGlProc(const char* name) {
    struct Named {
        const char* name;
        GlProc proc;
    };
    // The stand-in's own versions first, then ARB names whose core function
    // has the same behaviour; other ARB entries (assembly programs,
    // client-side texture units, ...) have no WebGL counterpart.
    static const Named own[] = {
        {"glEnable", reinterpret_cast<GlProc>(&glEnable)},
        {"glDisable", reinterpret_cast<GlProc>(&glDisable)},
        {"glActiveTexture", reinterpret_cast<GlProc>(&glActiveTexture)},
        {"glActiveTextureARB", reinterpret_cast<GlProc>(&glActiveTexture)},
        {"glGetFloatv", reinterpret_cast<GlProc>(&glGetFloatv)},
        {"glGetError", reinterpret_cast<GlProc>(&glGetError)},
        {"glGetString", reinterpret_cast<GlProc>(&glGetString)},
        {"glTexImage2D", reinterpret_cast<GlProc>(&glTexImage2D)},
    };
    static const char* const sameAsCore[] = {
        "glGenBuffersARB",         "glBindBufferARB",    "glBufferDataARB",
        "glBufferSubDataARB",      "glDeleteBuffersARB", "glGetBufferParameterivARB",
        "glGetUniformLocationARB",
    };
    for (const Named& entry : own) {
        if (std::strcmp(entry.name, name) == 0) return entry.proc;
    }
    const std::size_t length = std::strlen(name);
    if (length > 3 && std::strcmp(name + length - 3, "ARB") == 0) {
        for (const char* alias : sameAsCore) {
            if (std::strcmp(alias, name) != 0) continue;
            const std::string core(name, length - 3);
            return reinterpret_cast<GlProc>(emscripten_webgl_get_proc_address(core.c_str()));
        }
        return nullptr;
    }
    return reinterpret_cast<GlProc>(emscripten_webgl_get_proc_address(name));
}
