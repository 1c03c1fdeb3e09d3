#pragma once
// An OpenGL context with no window and no display, rendering into an
// off-screen framebuffer of a given size. Tests and the capture tool use it.

#include <cstdint>
#include <string>
#include <vector>

// Creates the context, makes it current on the calling thread, binds a
// width x height framebuffer (RGBA8 colour, 32-bit depth where the driver has
// it, else 24) and installs the entry-point look-up. False with a reason in
// *error when no context can be made ("no OpenGL: ..."), or when the size is
// beyond its limits (GL_MAX_VIEWPORT_DIMS, GL_MAX_RENDERBUFFER_SIZE).
bool OpenHeadlessGl(int width, int height, std::string* error = nullptr);

void CloseHeadlessGl();

// The frame as RGBA bytes, top row first.
std::vector<std::uint8_t> ReadHeadlessFrame();

int HeadlessDepthBits();

// Another framebuffer like the context's own (same size, RGBA8 colour, the
// same depth format), left bound, for drawing frames side by side; 0 when
// no context is open or it cannot be made. DeleteHeadlessFramebuffer
// releases it with its buffers; closing the context releases them all.
unsigned AddHeadlessFramebuffer();
void DeleteHeadlessFramebuffer(unsigned framebuffer);

// The colour renderbuffer of the context's own framebuffer or of an added
// one; 0 for any other name.
unsigned HeadlessColorBuffer(unsigned framebuffer);

// A second context sharing the first one's objects (renderbuffers, fences),
// so another thread can read frames back while this one draws the next.
// Open it on the thread that opened the context; make it current on the
// reading thread, and release it there before that thread ends; close it
// once released (its renderer threads end with it). Closing the context
// closes it too.
bool OpenHeadlessReadContext(std::string* error);
bool MakeHeadlessReadContextCurrent();
void ReleaseHeadlessReadContext();
void CloseHeadlessReadContext();
