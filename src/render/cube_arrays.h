#pragma once
// The shared per-cube arrays every scene writes and the renderer draws.
// Tightly packed, because OpenGL reads them as they lie in memory (stride 0).

constexpr int MaxCubes = 65536;

extern float CubePositions[MaxCubes * 3];  // x, y, z per cube
extern float CubeColors[MaxCubes * 4];     // r, g, b, a per cube
extern float CubeSizes[MaxCubes];          // edge length per cube

// Size 1, opaque magenta, position at the origin for every entry.
void ResetCubeArrays();
