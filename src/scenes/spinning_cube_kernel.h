#pragma once
// SpinningCube's mask test over the lattice, for one instruction set S.
//
// The plain test computes, per cube and face, d = (z - Fz) Nz + (y - Fy) Ny
// + Nx (x - Fx) and calls the cube outside at the first face with d > 0. On
// the lattice each product depends on one coordinate only, so the three
// products come from tables of 40 values per face and d is two additions,
// in the same order. Better still, each table is monotonic along its axis
// (every step, a subtraction, a product by a constant or an addition, keeps
// the order of its operand) and so is d along a row of 40 cubes: the ends of
// a row tell whether some face rejects every cube of it or no face rejects
// any, and only the faces whose plane crosses a row need the per-cube test.
// Groups of rows outside whose sizes are already 0 are not written at all.
//
// The cubes are taken where Enter put them, without reading their positions
// back: the lattice is fixed, Enter is the only writer of these positions
// while the scene is current, and reading 768 KB a frame to confirm it would
// cost as much as the whole test.
//
// Compiled once per instruction set: see scene_kernels_*.cpp.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "scenes/lattice_groups.h"
#include "scenes/prefetch.h"
#include "scenes/scene_kernels.h"

namespace spinning_cube_kernel {

// Padded so that whole vectors of up to 16 lanes can be read over a row.
constexpr int Padded = 48;

template <class S>
struct Kernel {
    using F = typename S::F;
    using M = typename S::M;
    static constexpr int L = S::Lanes;
    static constexpr int VectorsPerGroup = lattice_groups::GroupCubes / L;

    const SpinningCubeFrame& frame;
    // The three products of face f along each axis.
    alignas(64) float alongZ[6][Padded];
    alignas(64) float alongY[6][Padded];
    alignas(64) float alongX[6][Padded];
    alignas(64) float groupZ[6][lattice_groups::GroupCubes];  // alongZ spread over a group
    // alongZ at either end of a row, plus alongY of each row.
    alignas(64) float nearEnd[6][Padded];
    alignas(64) float farEnd[6][Padded];
    bool ordered;  // all tables finite and small: the row ends decide
    bool zeroStays;

    explicit Kernel(const SpinningCubeFrame& f) : frame(f) {
        ordered = true;
        for (int face = 0; face < 6; ++face) {
            const Vec3& n = frame.normals[face];
            const Vec3& c = frame.centres[face];
            for (int t = 0; t < Padded; ++t) {
                const int u = t < lattice_groups::Side ? t : lattice_groups::Side - 1;
                alongZ[face][t] = (frame.latticeZ[u] - c.z) * n.z;
                alongY[face][t] = (frame.latticeY[u] - c.y) * n.y;
                alongX[face][t] = n.x * (frame.latticeX[u] - c.x);
                ordered = ordered && std::fabs(alongZ[face][t]) < 1e30f &&
                          std::fabs(alongY[face][t]) < 1e30f && std::fabs(alongX[face][t]) < 1e30f;
            }
            for (int t = 0; t < Padded; ++t) {
                nearEnd[face][t] = alongZ[face][0] + alongY[face][t];
                farEnd[face][t] = alongZ[face][lattice_groups::Side - 1] + alongY[face][t];
            }
            lattice_groups::SpreadOverGroup(alongZ[face], groupZ[face]);
        }
        float zero = 0.0f;
        zero -= frame.shrinkStep;
        if (zero < 0.0f) zero = 0.0f;
        std::uint32_t bits;
        std::memcpy(&bits, &zero, sizeof bits);
        zeroStays = bits == 0;
    }

    [[gnu::always_inline]] F Shrink(F size) const {
        const F zero = S::Set1(0.0f);
        const F shrunk = S::Sub(size, S::Set1(frame.shrinkStep));
        return S::Select(S::Less(shrunk, zero), zero, shrunk);
    }

    // What the ends of every row of plane ix say, as bit sets over iy: rows
    // some face rejects whole, rows no face rejects at all, and for each face
    // the rows where it rejects one end only (the rows it crosses).
    struct Plane {
        std::uint64_t outside = 0;
        std::uint64_t inside = 0;
        std::uint64_t crossing[6] = {};
    };
    void ClassifyPlane(int ix, Plane* plane) const {
        *plane = Plane{};
        const F zero = S::Set1(0.0f);
        for (int iy = 0; iy < lattice_groups::Side; iy += L) {
            M anyRejects = S::NoLanes();
            M noneRejects = S::AllLanes();
            for (int face = 0; face < 6; ++face) {
                const F across = S::Set1(alongX[face][ix]);
                const M nearOut = S::Greater(S::Add(S::Load(nearEnd[face] + iy), across), zero);
                const M farOut = S::Greater(S::Add(S::Load(farEnd[face] + iy), across), zero);
                const M both = S::And(nearOut, farOut);
                const M either = S::Or(nearOut, farOut);
                anyRejects = S::Or(anyRejects, both);
                noneRejects = S::AndNot(noneRejects, either);
                plane->crossing[face] |=
                    static_cast<std::uint64_t>(S::Bits(S::AndNot(either, both))) << iy;
            }
            plane->outside |= static_cast<std::uint64_t>(S::Bits(anyRejects)) << iy;
            plane->inside |= static_cast<std::uint64_t>(S::Bits(noneRejects)) << iy;
        }
    }

    // The per-cube test from the tables, for a group on the lattice: the
    // faces in `faces` are tested cube by cube; the lanes of a row in
    // `wholeRows` (bit 0 first row, bit 1 second) are outside already. A face
    // that rejects neither end of a row rejects no cube of it, so once the
    // row ends have been looked at only the faces crossing a row are needed.
    [[gnu::always_inline]] void TestFromTables(float* sizes, int ix, int iy, unsigned faces,
                                               unsigned wholeRows) const {
        int tested[6];
        int count = 0;
        for (; faces != 0; faces &= faces - 1) tested[count++] = __builtin_ctz(faces);
        const F zero = S::Set1(0.0f);
        if constexpr (L == 4) {
            // Twenty narrow vectors a group: face by face over all of them is quicker here.
            M second[VectorsPerGroup];
            M outside[VectorsPerGroup];
            for (int v = 0; v < VectorsPerGroup; ++v) {
                second[v] = S::FromPattern(lattice_groups::pattern.secondRow + L * v);
                outside[v] = wholeRows == 3   ? S::AllLanes()
                             : wholeRows == 1 ? S::AndNot(S::AllLanes(), second[v])
                             : wholeRows == 2 ? second[v]
                                              : S::NoLanes();
            }
            for (int i = 0; i < count; ++i) {
                const int face = tested[i];
                const F first = S::Set1(alongY[face][iy]);
                const F next = S::Set1(alongY[face][iy + 1]);
                const F across = S::Set1(alongX[face][ix]);
                for (int v = 0; v < VectorsPerGroup; ++v) {
                    const F d = S::Add(
                        S::Add(S::Load(groupZ[face] + L * v), S::Select(second[v], next, first)),
                        across);
                    outside[v] = S::Or(outside[v], S::Greater(d, zero));
                }
            }
            for (int v = 0; v < VectorsPerGroup; ++v) {
                const F size = S::Load(sizes + L * v);
                S::Store(sizes + L * v,
                         S::Select(outside[v], Shrink(size), S::Set1(frame.shownSize)));
            }
            return;
        }
        for (int v = 0; v < VectorsPerGroup; ++v) {
            const M second = S::FromPattern(lattice_groups::pattern.secondRow + L * v);
            M outside = wholeRows == 3   ? S::AllLanes()
                        : wholeRows == 1 ? S::AndNot(S::AllLanes(), second)
                        : wholeRows == 2 ? second
                                         : S::NoLanes();
            for (int i = 0; i < count; ++i) {
                const int face = tested[i];
                const F rowTerm =
                    S::Select(second, S::Set1(alongY[face][iy + 1]), S::Set1(alongY[face][iy]));
                const F d = S::Add(S::Add(S::Load(groupZ[face] + L * v), rowTerm),
                                   S::Set1(alongX[face][ix]));
                outside = S::Or(outside, S::Greater(d, zero));
            }
            const F size = S::Load(sizes + L * v);
            S::Store(sizes + L * v, S::Select(outside, Shrink(size), S::Set1(frame.shownSize)));
        }
    }

    // True when every size of the group has exactly the bits of `value`.
    [[gnu::always_inline]] static bool AllSizes(const float* sizes, float value) {
        F differ = S::Set1(0.0f);
        for (int v = 0; v < VectorsPerGroup; ++v) {
            differ = S::OrDifference(differ, S::Load(sizes + L * v), S::Set1(value));
        }
        return S::NoBits(differ);
    }

    void Run(float* sizes) const {
        Plane plane;
        for (int group = 0; group < lattice_groups::Groups; ++group) {
            const int row = 2 * group;
            const int ix = row / lattice_groups::Side;
            const int iy = row % lattice_groups::Side;
            if (iy == 0 && ordered) ClassifyPlane(ix, &plane);
            float* s = sizes + lattice_groups::GroupCubes * group;
            prefetch::Ahead(sizes, lattice_groups::GroupCubes * (group + 8),
                            lattice_groups::GroupCubes, lattice_groups::Cubes);
            if (!ordered) {
                TestFromTables(s, ix, iy, 0x3F, 0);
                continue;
            }
            const unsigned outsideRows = static_cast<unsigned>(plane.outside >> iy) & 3u;
            const unsigned insideRows = static_cast<unsigned>(plane.inside >> iy) & 3u;
            if (outsideRows == 3) {
                if (zeroStays && AllSizes(s, 0.0f)) continue;
                for (int v = 0; v < VectorsPerGroup; ++v) {
                    S::Store(s + L * v, Shrink(S::Load(s + L * v)));
                }
            } else if (insideRows == 3) {
                if (AllSizes(s, frame.shownSize)) continue;
                for (int v = 0; v < VectorsPerGroup; ++v)
                    S::Store(s + L * v, S::Set1(frame.shownSize));
            } else {
                unsigned faces = 0;
                for (int face = 0; face < 6; ++face) {
                    if ((plane.crossing[face] >> iy) & 3u) faces |= 1u << face;
                }
                TestFromTables(s, ix, iy, faces, outsideRows);
            }
        }
    }
};

template <class S>
void Sizes(const SpinningCubeFrame& frame, float* sizes) {
    const Kernel<S> kernel(frame);
    kernel.Run(sizes);
}

}  // namespace spinning_cube_kernel
