/*
 * Fills the global table gl with OpenGL entry points fetched by name, then judges whether the
 * current context can run the show. The names sit in one packed string in table order, and the
 * loader stores each fetched pointer by its index in the table. LoadGlFunctions must run while a
 * context is current and before GlContextCanRunShow, which reads the table along with the version
 * string and the extension list.
 */
#include "app/gl_functions.h"

#include <cstdio>
#include <cstring>

#include "platform/gl/gl_proc.h"

GlFunctionTable gl;

namespace {
// The 36 names, each ending in a zero byte, in table order.
// clang-format off
const char GlFunctionNames[] =
#define TESSEL_GL_NAME(type, name) #name "\0"
    TESSEL_GL_FUNCTIONS(TESSEL_GL_NAME)
#undef TESSEL_GL_NAME
    ;
// clang-format on

using Entry = GlProc;
static_assert(sizeof(GlFunctionTable) == GlFunctionCount * sizeof(Entry),
              "the loader walks the table as 36 pointers");

// Writes the pointer at byte offset index * sizeof(Entry) inside gl, which works because of the
// static_assert that the table holds nothing but the pointers. For example, index 2 lands on
// glMultiTexCoord4fvARB. The bytes are copied rather than assigned, since each field has its own
// pointer type.
void StoreEntry(int index, Entry proc) {
    std::memcpy(reinterpret_cast<char*>(&gl) + index * sizeof(Entry), &proc, sizeof(Entry));
}

// Reads a field's pointer bytes through its address, so fields of different pointer types can be
// checked through one list of const void*.
bool EntryPresent(const void* field) {
    Entry proc;
    std::memcpy(&proc, field, sizeof proc);
    return proc != nullptr;
}
}  // namespace

int LoadGlFunctions() {
    // Every entry is fetched even after a miss: a missing entry that nothing
    // calls must not leave the ones behind it empty.
    const char* name = GlFunctionNames;
    int found = 0;
    // The name pointer walks the packed list: strlen + 1 steps past each name and its zero byte to
    // the next name.
    for (int i = 0; i < GlFunctionCount; ++i) {
        const Entry proc = GetGlProcAddress(name);
        StoreEntry(i, proc);
        if (proc) ++found;
        name += std::strlen(name) + 1;
    }
    // Returns 1 only if every look-up returned non-null; the table is filled either way.
    return found == GlFunctionCount ? 1 : 0;
}

bool GlHasExtension(const char* name) {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    // A raw match may be part of a longer name, so it counts only when it starts the list or
    // follows a space, and ends at a space or the list's end; otherwise the search resumes one
    // character later.
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

bool GlContextCanRunShow() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // A version string such as "3.3 ..." gives major 3 and minor 3; if fewer than two numbers are
    // read, the result is false.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    if (major < 3 || (major == 3 && minor < 3)) return false;
    // glGetUniformLocationARB belongs to ARB_shader_objects, which 3.3 does not imply.
    if (!GlHasExtension("GL_ARB_shader_objects")) return false;
    // The entries the cube renderer calls, taken by field address so that EntryPresent can read
    // each one.
    const void* rendererEntries[] = {
        &gl.glCreateProgram,       &gl.glCreateShader,
        &gl.glShaderSource,        &gl.glCompileShader,
        &gl.glAttachShader,        &gl.glLinkProgram,
        &gl.glUseProgram,          &gl.glGetUniformLocationARB,
        &gl.glGetAttribLocation,   &gl.glUniform3fv,
        &gl.glUniformMatrix4fv,    &gl.glEnableVertexAttribArray,
        &gl.glVertexAttribPointer, &gl.glDisableVertexAttribArray,
    };
    for (const void* entry : rendererEntries) {
        if (!EntryPresent(entry)) return false;
    }
    return true;
}
