#pragma once
// The shell's second start-up step, once the window's context is current.

// Fetches the OpenGL entry points, then allocates the scratch arena: 1 when
// the context can run the show and the block is had.
int SystemInit();
