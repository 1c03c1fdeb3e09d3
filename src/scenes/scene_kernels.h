#pragma once
// The scenes' per-frame loops, compiled once per vector instruction set and
// picked at run time (render/simd_level.h). A scene's Update does its small
// per-frame set-up in plain code, fills one of the frame records below and
// hands the cube loop to the kernel of the active level. Every level writes
// the same bits as the plain loop it replaces.

#include "render/math_helpers.h"
#include "render/simd_level.h"

// LogoScene: the depths of the four cubes behind every emblem cell; cube
// 4c + k rests at (cell c's x, cell c's y, LogoLayerDepths[k]).
inline constexpr float LogoLayerDepths[4] = {-1.5f, -0.5f, 0.5f, 1.5f};

// LogoScene: the emblem's turn and where it stands.
struct LogoFrame {
    float rotation[16];  // row by row, as Matrix4 holds it
    float depthOffset;
    float dt;
    float pulse;
    bool settled;
};

// SpinningCube: the six face planes of the mask, already turned and placed.
struct SpinningCubeFrame {
    Vec3 normals[6];
    Vec3 centres[6];
    float shrinkStep;  // size lost by a cube outside the mask this frame
    float shownSize;   // size of a cube inside
    // The lattice Enter laid out: cube 1600 ix + 40 iy + iz at
    // (latticeX[ix], latticeY[iy], latticeZ[iz]).
    float latticeX[40];
    float latticeY[40];
    float latticeZ[40];
};

// SeaScene: the wave values of the grid's columns and rows.
struct SeaFrame {
    float sway;       // A of the row wave
    float amplitude;  // swell * 0.8
    float wavePhase;
    // The grid Enter laid out: row r, column c at (-128 + c, -, -r). Cubes found
    // elsewhere take their own sine and cosine.
    float columnX[257];
    float columnWave[257];  // sin(0.5 x + sway) of each column
    float rowZ[257];        // one past the last row, for blocks that reach over it
    float rowWave[257];     // cos(0.2 z - wavePhase) of each row
    float rowBowl[257];     // 0.002 z^2 of each row
};

// SquidScene: the arms as 6 x 3 segments between their Bezier samples.
struct SquidSegment {
    Vec3 start, end;
    Vec3 delta;            // end - start
    float inverseLength2;  // 1 / |delta|^2, as the distance test forms it
    Vec3 boxLow, boxHigh;  // the segment's box grown beyond reach, for pruning
};
struct SquidFrame {
    SquidSegment segments[18];  // arm a, segment s at 3a + s
    bool prune;                 // false when the segments are not all finite and near
    float depthOffset;
    float shrinkStep;  // size lost per arm that does not reach a cube
    // The lattice Enter laid out (cube 1600 i + 40 j + k at (latticeX[i],
    // latticeY[j], latticeZ[k])) and the lattice coordinates of its cubes.
    float latticeX[40];
    float latticeY[40];
    float latticeZ[40];
    float reachZ[40];  // latticeZ[k] + depthOffset
};

struct StarfieldFrame {
    float dt;
    // Called in star order for every star that passed the viewer; the loop
    // leaves such stars untouched.
    void (*respawn)(void* context, int star);
    void* context;
};

struct SceneKernels {
    void (*logoCubes)(const LogoFrame& frame, const float* cellPoints, float* velocities,
                      float* positions, float* colours, float* sizes, int cubes);
    void (*spinningCubeSizes)(const SpinningCubeFrame& frame, float* sizes);
    void (*seaSurface)(const SeaFrame& frame, float* positions, float* colours);
    void (*squidCubes)(const SquidFrame& frame, const float* positions, float* sizes,
                       float* colours);
    void (*explosionFall)(float dt, float* velocities, float* positions, int cubes);
    void (*starfieldFly)(const StarfieldFrame& frame, const float* speeds, float* positions,
                         float* colours, float* sizes, int stars);
    void (*starfieldShear)(float shearX, float shearY, float* positions, int cubes);
    void (*sinOrCosOfArray)(const float* arguments, float* values, int count, bool cosine);
};

extern const SceneKernels BaselineKernels;
extern const SceneKernels Avx2Kernels;
extern const SceneKernels Avx512Kernels;

inline const SceneKernels& KernelsFor(SimdLevel level) {
    switch (level) {
        case SimdLevel::Avx512:
            return Avx512Kernels;
        case SimdLevel::Avx2:
            return Avx2Kernels;
        case SimdLevel::Baseline:
            break;
    }
    return BaselineKernels;
}

inline const SceneKernels& ActiveKernels() {
    return KernelsFor(ActiveSimdLevel());
}
