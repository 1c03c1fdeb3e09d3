/*
 * Holds one installed loader; look-ups go through it or return null.
 */
#include "platform/gl_proc.h"

namespace {
GlProcLoader activeLoader = nullptr;
}

void SetGlProcLoader(GlProcLoader loader) { activeLoader = loader; }

GlProc GetGlProcAddress(const char* name) { return activeLoader ? activeLoader(name) : nullptr; }
