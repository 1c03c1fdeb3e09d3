// The cube renderer with no GL behind it, for the checksum program: linked
// as an object, so its definitions win over the renderer in tessel_core and
// the show runs where there is no context at all (node).
#include "render/cube_renderer.h"

void InitCubeRenderer() {}

void DrawCubes(int) {}
