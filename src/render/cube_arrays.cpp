/*
 * Holds storage for the per-cube arrays; the reset writes all MaxCubes entries, so a cube no scene
 * writes still has defined values when drawn.
 */
#include "render/cube_arrays.h"

float CubePositions[MaxCubes * 3];
float CubeColors[MaxCubes * 4];
float CubeSizes[MaxCubes];

void ResetCubeArrays() {
    for (int i = 0; i < MaxCubes; ++i) {
        CubeSizes[i] = 1.0f;
        CubePositions[3 * i + 0] = 0.0f;
        CubePositions[3 * i + 1] = 0.0f;
        CubePositions[3 * i + 2] = 0.0f;
        CubeColors[4 * i + 0] = 1.0f;
        CubeColors[4 * i + 1] = 0.0f;
        CubeColors[4 * i + 2] = 1.0f;
        CubeColors[4 * i + 3] = 1.0f;
    }
}
