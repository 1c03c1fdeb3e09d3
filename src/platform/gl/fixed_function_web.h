#pragma once
// The fixed-function OpenGL the show calls (immediate-mode quads, rectangles,
// the current colour, the matrix stacks, texture environment, attribute
// stacks), standing in on a WebGL2 context. The GL entry points themselves
// are the ones <GL/gl.h> declares; this header is for the window backend
// that owns the context.

#include "platform/gl/gl_proc.h"

// A new context became current: every fixed-function state back to
// OpenGL's initial values. The stand-in's own shader and buffers are made on
// first use.
void StartFixedFunction();

// The context is about to go: the stand-in's objects are released.
void StopFixedFunction();

// The entry-point look-up for the context: WebGL2's functions by their
// OpenGL names, the ARB names whose core function behaves the same, and the
// stand-in's own versions of the calls it intercepts; nullptr otherwise.
GlProc LookUpWebGlProc(const char* name);
