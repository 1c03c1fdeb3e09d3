#pragma once
// SeaScene's surface loop, for one instruction set S.
//
// The row wave depends on x only and the travelling wave on z only, and the
// grid has 257 columns and 256 rows: SeaFrame carries the 513 sines and
// cosines, taken once, and the loop only adds, multiplies and stores. It
// runs row by row, 256 columns in whole vectors and the 257th on its own. A
// cube that is not where Enter put it takes its own sine and cosine, exactly
// as the plain loop does.
//
// The loop is bound by memory: it must rewrite every cache line of the
// positions (y) and of the colours (r, g, b), 1.8 MB a frame, close to all
// the second-level cache holds; it asks for the lines a few kilobytes ahead
// and runs backwards every other frame (see prefetch.h).
//
// Compiled once per instruction set: see scene_kernels_*.cpp.

#include <cstdint>
#include <cstring>

#include "render/cube_arrays.h"
#include "render/vector_sine.h"
#include "scenes/prefetch.h"
#include "scenes/scene_kernels.h"

namespace sea_kernel {

constexpr int Columns = 257;
constexpr int FullRows = MaxCubes / Columns;  // 255; the last cube starts row 255 alone
constexpr float SurfaceDepth = 5.0f;

// (Templates on S like everything in the kernels, so that each instruction
// set has its own copy.)
template <class S>
bool SameBits(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// One cube, the plain way (the 257th column and the lone last cube).
template <class S>
void OneCube(const SeaFrame& frame, int row, int column, float* p, float* colour) {
    float across, along, bowl;
    if (SameBits<S>(p[0], frame.columnX[column]) && SameBits<S>(p[2], frame.rowZ[row])) {
        across = frame.columnWave[column];
        along = frame.rowWave[row];
        bowl = frame.rowBowl[row];
    } else {
        across = SinF(0.5f * p[0] + frame.sway);
        along = CosF(0.2f * p[2] - frame.wavePhase);
        bowl = 0.002f * (p[2] * p[2]);
    }
    const float h = (across + along) * frame.amplitude - SurfaceDepth;
    const float g = (h + SurfaceDepth) * 0.5f;
    colour[0] = g + 0.2f;
    colour[1] = g + 0.4f;
    colour[2] = g + 0.6f;
    p[1] = bowl + h;
}

template <class S>
struct Sea {
    using F = typename S::F;
    static constexpr int L = S::Lanes;

    const SeaFrame& frame;
    float* positions;
    float* colours;

    // The L cubes of `row` from `column` on; `ahead` is the cube whose lines to ask for.
    [[gnu::always_inline]] void Block(int row, int column, int ahead) const {
        const int first = Columns * row + column;
        prefetch::Ahead(positions, 3 * ahead, 3 * L, 3 * MaxCubes);
        prefetch::Ahead(colours, 4 * ahead, 4 * L, 4 * MaxCubes);
        float* p = positions + 3 * first;
        F x, y, z;
        S::LoadStride3(p, x, y, z);
        F across, along, bowl;
        if (S::AllSameBits(x, S::Load(frame.columnX + column)) &&
            S::AllSameBits(z, S::Set1(frame.rowZ[row]))) {
            across = S::Load(frame.columnWave + column);
            along = S::Set1(frame.rowWave[row]);
            bowl = S::Set1(frame.rowBowl[row]);
        } else {
            across =
                vector_sine::SinOfFloats<S>(S::Add(S::Mul(S::Set1(0.5f), x), S::Set1(frame.sway)));
            along = vector_sine::CosOfFloats<S>(
                S::Sub(S::Mul(S::Set1(0.2f), z), S::Set1(frame.wavePhase)));
            bowl = S::Mul(S::Set1(0.002f), S::Mul(z, z));
        }
        const F depth = S::Set1(SurfaceDepth);
        const F h = S::Sub(S::Mul(S::Add(across, along), S::Set1(frame.amplitude)), depth);
        const F g = S::Mul(S::Add(h, depth), S::Set1(0.5f));
        S::StoreRgbPlus(colours + 4 * first, g, 0.2f, 0.4f, 0.6f);
        S::template StoreStride3<1>(p, S::Add(bowl, h));
    }

    void Run() const {
        constexpr int Ahead = 16 * L;                         // cubes
        constexpr int LastBlock = (Columns - 1) / L * L - L;  // the last whole vector of a row
        if (!prefetch::Backwards<Sea>()) {
            for (int row = 0; row < FullRows; ++row) {
                for (int column = 0; column <= LastBlock; column += L) {
                    Block(row, column, Columns * row + column + Ahead);
                }
                OneCube<S>(frame, row, Columns - 1, positions + 3 * (Columns * row + Columns - 1),
                           colours + 4 * (Columns * row + Columns - 1));
            }
            OneCube<S>(frame, FullRows, 0, positions + 3 * (MaxCubes - 1),
                       colours + 4 * (MaxCubes - 1));
        } else {
            OneCube<S>(frame, FullRows, 0, positions + 3 * (MaxCubes - 1),
                       colours + 4 * (MaxCubes - 1));
            for (int row = FullRows - 1; row >= 0; --row) {
                OneCube<S>(frame, row, Columns - 1, positions + 3 * (Columns * row + Columns - 1),
                           colours + 4 * (Columns * row + Columns - 1));
                for (int column = LastBlock; column >= 0; column -= L) {
                    Block(row, column, Columns * row + column - Ahead);
                }
            }
        }
    }
};

template <class S>
void Surface(const SeaFrame& frame, float* positions, float* colours) {
    const Sea<S> sea{frame, positions, colours};
    sea.Run();
}

}  // namespace sea_kernel
