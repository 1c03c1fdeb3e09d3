#pragma once
// Where OpenGL entry points come from: the backend that made the context
// current installs its own look-up (SDL, WGL, EGL, or the browser's WebGL
// with the fixed-function calls drawn over it).

using GlProc = void (*)();
using GlProcLoader = GlProc (*)(const char* name);

void SetGlProcLoader(GlProcLoader loader);
GlProc GetGlProcAddress(const char* name);  // nullptr when no loader is installed

// Changes with every SetGlProcLoader call: entry points fetched under one
// loader are fetched again under the next (SDL may have loaded libGL anew).
unsigned GlProcLoaderGeneration();
