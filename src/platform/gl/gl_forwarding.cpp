// ---------------------------------------------------------------------------
// OpenGL entry points forwarded to the window system's look-up
// STANDS IN FOR: linking the system's libGL into the Linux programs. They
//   define the OpenGL calls the show makes by name (glBegin, glClear, ...)
//   themselves, each forwarding to the entry point GetGlProcAddress gives,
//   which the SDL window backend answers with SDL_GL_GetProcAddress once its
//   context is current: SDL opens libGL when it makes the window. A machine
//   without libGL then gets the program's "Window init fail" box instead of
//   the loader's message on a terminal nobody sees, and the programs need
//   nothing of the system's at start but the C library.
// LIMITATIONS: the calls the programs make and nothing else: the link fails
//   on a new one until it is listed here. With no loader installed (no
//   context yet, or after it is released) a call does nothing and answers
//   zero, as OpenGL does without a current context. One thread.
// DEPENDENCIES: the GL look-up seam (gl_proc.h); <GL/gl.h> for the
//   signatures, which the compiler holds these definitions to.
// ---------------------------------------------------------------------------
#include <GL/gl.h>

#include "platform/gl/gl_proc.h"

// clang-format off
#define TESSEL_FORWARDED_GL(X)                                                            \
    X(glBegin, (GLenum mode), (mode))                                                     \
    X(glBindTexture, (GLenum target, GLuint texture), (target, texture))                  \
    X(glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                  \
    X(glClear, (GLbitfield mask), (mask))                                                 \
    X(glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha),        \
      (red, green, blue, alpha))                                                          \
    X(glColor3ub, (GLubyte red, GLubyte green, GLubyte blue), (red, green, blue))         \
    X(glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))               \
    X(glDisable, (GLenum cap), (cap))                                                     \
    X(glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))      \
    X(glEnable, (GLenum cap), (cap))                                                      \
    X(glEnd, (), ())                                                                      \
    X(glGenTextures, (GLsizei n, GLuint* textures), (n, textures))                        \
    X(glGetFloatv, (GLenum pname, GLfloat* params), (pname, params))                      \
    X(glGetIntegerv, (GLenum pname, GLint* params), (pname, params))                      \
    X(glGetString, (GLenum name), (name))                                                 \
    X(glLoadIdentity, (), ())                                                             \
    X(glMatrixMode, (GLenum mode), (mode))                                                \
    X(glMultMatrixd, (const GLdouble* m), (m))                                            \
    X(glOrtho, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,             \
                GLdouble nearVal, GLdouble farVal),                                       \
      (left, right, bottom, top, nearVal, farVal))                                        \
    X(glPixelStorei, (GLenum pname, GLint param), (pname, param))                         \
    X(glPopAttrib, (), ())                                                                \
    X(glPopClientAttrib, (), ())                                                          \
    X(glPopMatrix, (), ())                                                                \
    X(glPushAttrib, (GLbitfield mask), (mask))                                            \
    X(glPushClientAttrib, (GLbitfield mask), (mask))                                      \
    X(glPushMatrix, (), ())                                                               \
    X(glRecti, (GLint x1, GLint y1, GLint x2, GLint y2), (x1, y1, x2, y2))                \
    X(glTexCoord2f, (GLfloat s, GLfloat t), (s, t))                                       \
    X(glTexCoord2i, (GLint s, GLint t), (s, t))                                           \
    X(glTexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))      \
    X(glTexImage2D, (GLenum target, GLint level, GLint internalFormat, GLsizei width,     \
                     GLsizei height, GLint border, GLenum format, GLenum type,            \
                     const GLvoid* pixels),                                               \
      (target, level, internalFormat, width, height, border, format, type, pixels))       \
    X(glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param)) \
    X(glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                         \
    X(glVertex2f, (GLfloat x, GLfloat y), (x, y))                                         \
    X(glVertex2i, (GLint x, GLint y), (x, y))                                             \
    X(glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
// clang-format on

namespace {

template <typename>
struct Signature;
template <typename R, typename... Args>
struct Signature<R (*)(Args...)> {
    using Result = R;
};
template <typename Entry>
using ResultOf = typename Signature<Entry>::Result;

struct Entries {
#define TESSEL_ENTRY_FIELD(name, params, args) decltype(&::name) name = nullptr;
    TESSEL_FORWARDED_GL(TESSEL_ENTRY_FIELD)
#undef TESSEL_ENTRY_FIELD
};

Entries entries;
// The loader the entries were fetched under; the seam starts at 0 with none.
unsigned fetchedUnder = 0;

// All at once when the loader changes: a few dozen look-ups per context.
const Entries& Current() {
    const unsigned generation = GlProcLoaderGeneration();
    if (generation != fetchedUnder) {
#define TESSEL_FETCH_ENTRY(name, params, args) \
    entries.name = reinterpret_cast<decltype(&::name)>(GetGlProcAddress(#name));
        TESSEL_FORWARDED_GL(TESSEL_FETCH_ENTRY)
#undef TESSEL_FETCH_ENTRY
        fetchedUnder = generation;
    }
    return entries;
}

}  // namespace

// clang-format off
extern "C" {
#define TESSEL_FORWARD(name, params, args)                              \
    auto name params -> ResultOf<decltype(&::name)> {                   \
        const auto entry = Current().name;                              \
        if (!entry) return static_cast<ResultOf<decltype(&::name)>>(0); \
        return entry args;                                              \
    }
TESSEL_FORWARDED_GL(TESSEL_FORWARD)
#undef TESSEL_FORWARD
}
// clang-format on
