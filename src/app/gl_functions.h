#pragma once
// The OpenGL entry points the system library does not export, fetched by
// name once a context is current. The table keeps a fixed order of 36
// entries; the names are one packed list in the same order.

#include <GL/gl.h>
#include <GL/glext.h>

// Mesa's gl.h declares the 1.3 matrix entry but not its pointer type.
using LoadTransposeMatrixfProc = void(APIENTRYP)(const GLfloat* m);

// clang-format off
#define TESSEL_GL_FUNCTIONS(X)                                        \
    X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB)                  \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB)      \
    X(PFNGLMULTITEXCOORD4FVARBPROC, glMultiTexCoord4fvARB)            \
    X(PFNGLDELETEPROGRAMSARBPROC, glDeleteProgramsARB)                \
    X(PFNGLBINDPROGRAMARBPROC, glBindProgramARB)                      \
    X(PFNGLPROGRAMSTRINGARBPROC, glProgramStringARB)                  \
    X(PFNGLPROGRAMLOCALPARAMETER4FVARBPROC, glProgramLocalParameter4fvARB) \
    X(PFNGLPROGRAMENVPARAMETER4FVARBPROC, glProgramEnvParameter4fvARB) \
    X(PFNGLTEXIMAGE3DPROC, glTexImage3D)                              \
    X(PFNGLGETBUFFERPARAMETERIVARBPROC, glGetBufferParameterivARB)    \
    X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB)                        \
    X(PFNGLBINDBUFFERARBPROC, glBindBufferARB)                        \
    X(PFNGLBUFFERDATAARBPROC, glBufferDataARB)                        \
    X(PFNGLBUFFERSUBDATAARBPROC, glBufferSubDataARB)                  \
    X(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB)                  \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                        \
    X(PFNGLCREATESHADERPROC, glCreateShader)                          \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                          \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                        \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                          \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                            \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                              \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                              \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                              \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                \
    X(PFNGLGETUNIFORMLOCATIONARBPROC, glGetUniformLocationARB)        \
    X(PFNGLGETOBJECTPARAMETERIVARBPROC, glGetObjectParameterivARB)    \
    X(PFNGLGETINFOLOGARBPROC, glGetInfoLogARB)                        \
    X(PFNGLPROGRAMPARAMETERIARBPROC, glProgramParameteriARB)          \
    X(LoadTransposeMatrixfProc, glLoadTransposeMatrixf)               \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation)                \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                  \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)    \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)  \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)
// clang-format on

struct GlFunctionTable {
#define TESSEL_GL_FIELD(type, name) type name = nullptr;
    TESSEL_GL_FUNCTIONS(TESSEL_GL_FIELD)
#undef TESSEL_GL_FIELD
};

constexpr int GlFunctionCount = 36;

extern GlFunctionTable gl;

// Fetches all 36 entries by name; 1 when all 36 are present.
int LoadGlFunctions();

// Whether the current context can run the show: OpenGL 3.3 or later, and
// every entry point the cube renderer calls present. Entries that nothing
// calls are fetched into the table but do not decide this: on Linux a
// look-up answers even for functions the driver lacks, so presence is
// judged from the version and the extension list instead.
bool GlContextCanRunShow();

// Whether the current context lists this extension name.
bool GlHasExtension(const char* name);
