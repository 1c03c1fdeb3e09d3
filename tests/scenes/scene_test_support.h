#pragma once
// Helpers shared by the scene tests: a fixed system clock, an independent
// copy of the classic C runtime generator, and array probes.

#include <cmath>
#include <cstdint>

#include "render/cube_arrays.h"
#include "render/math_helpers.h"

// The C runtime generator the star field is laid out with, written out here
// so the tests do not lean on the code under test.
struct ReferenceRandom {
    std::uint32_t state = 1;

    int Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }
    float Range(float a, float b) {
        const double k = static_cast<double>(1.0f / 32767.0f);
        return static_cast<float>(static_cast<double>(a) +
                                  (static_cast<double>(b) - static_cast<double>(a)) *
                                      (static_cast<double>(Next()) * k));
    }
};

inline Vec3 PositionOf(int i) {
    return Vec3{CubePositions[3 * i], CubePositions[3 * i + 1], CubePositions[3 * i + 2]};
}

inline void SetPosition(int i, float x, float y, float z) {
    CubePositions[3 * i] = x;
    CubePositions[3 * i + 1] = y;
    CubePositions[3 * i + 2] = z;
}

inline const float* ColourOf(int i) {
    return &CubeColors[4 * i];
}

inline bool AllArraysFinite() {
    for (float v : CubePositions)
        if (!std::isfinite(v)) return false;
    for (float v : CubeColors)
        if (!std::isfinite(v)) return false;
    for (float v : CubeSizes)
        if (!std::isfinite(v)) return false;
    return true;
}

// Lattice cell (i, j, k) of the 40-cube lattices.
constexpr int LatticeIndex(int i, int j, int k) {
    return 1600 * i + 40 * j + k;
}
