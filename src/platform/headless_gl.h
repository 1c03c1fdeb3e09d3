#pragma once
// An OpenGL context with no window and no display, rendering into an
// off-screen framebuffer of a given size. Tests and the capture tool use it.

#include <cstdint>
#include <string>
#include <vector>

// Creates the context, makes it current on the calling thread, binds a
// width x height framebuffer (RGBA8 colour, 32-bit depth where the driver has
// it, else 24) and installs the entry-point look-up. False with a reason in
// *error when no context can be made.
bool OpenHeadlessGl(int width, int height, std::string* error = nullptr);

void CloseHeadlessGl();

// The frame as RGBA bytes, top row first.
std::vector<std::uint8_t> ReadHeadlessFrame();

int HeadlessDepthBits();
