#pragma once
// SquidScene's cube loop, for one instruction set S.
//
// The plain loop tests every cube against the three segments of each arm in
// turn until one arm comes within reach. Only the first arm within reach and
// its distance matter: for a cube out of an arm's reach the exact distance
// does not, it only costs a shrink. So each segment gets a box, its end
// points' box grown by more than the reach (SquidFrame::segments); a cube
// outside the box is out of the segment's reach whatever the rounding (the
// distance the plain test computes is then above 30, well clear of 25), and
// the segment is skipped for it. The boxes are turned into bit sets over the
// lattice's x and y planes and over the lanes' depths, so a group of two
// rows finds its candidate segments in a few instructions; the segments left
// are measured exactly as the plain test measures them.
//
// Groups whose cubes no arm reaches and whose stores would write what is
// already there (size 0, colour (0, 0.4, 0)) are not written at all.
//
// Compiled once per instruction set: see scene_kernels_*.cpp.

#include <cstdint>
#include <cstring>

#include "scenes/lattice_groups.h"
#include "scenes/prefetch.h"
#include "scenes/scene_kernels.h"

namespace squid_kernel {

constexpr int Segments = 18;
constexpr std::uint32_t AllSegments = (1u << Segments) - 1u;
constexpr float ArmReach = 5.0f;
constexpr float ReachSquared = ArmReach * ArmReach;
constexpr float FarAway = 500000.0f;

template <class S>
struct Kernel {
    using F = typename S::F;
    using M = typename S::M;
    static constexpr int L = S::Lanes;
    static constexpr int VectorsPerGroup = lattice_groups::GroupCubes / L;

    const SquidFrame& frame;
    std::uint32_t nearX[lattice_groups::Side];  // segments whose box spans plane x = latticeX[i]
    std::uint32_t nearY[lattice_groups::Side];
    std::uint32_t nearZ[VectorsPerGroup];  // segments whose box meets the depths of vector v
    alignas(64) float latticeZ[lattice_groups::GroupCubes];
    alignas(64) float reachZ[lattice_groups::GroupCubes];
    bool zeroStays;
    alignas(64) float settledColour[L > 4 ? L : 4];  // (0, 0.4, 0, -) repeated over a vector

    explicit Kernel(const SquidFrame& f) : frame(f) {
        lattice_groups::SpreadOverGroup(frame.latticeZ, latticeZ);
        lattice_groups::SpreadOverGroup(frame.reachZ, reachZ);
        for (int t = 0; t < lattice_groups::Side; ++t) {
            nearX[t] = nearY[t] = frame.prune ? 0u : AllSegments;
        }
        for (int v = 0; v < VectorsPerGroup; ++v) nearZ[v] = frame.prune ? 0u : AllSegments;
        if (frame.prune) {
            for (int s = 0; s < Segments; ++s) {
                const SquidSegment& segment = frame.segments[s];
                const std::uint32_t bit = 1u << s;
                for (int t = 0; t < lattice_groups::Side; ++t) {
                    const float x = frame.latticeX[t];
                    const float y = frame.latticeY[t];
                    if (x >= segment.boxLow.x && x <= segment.boxHigh.x) nearX[t] |= bit;
                    if (y >= segment.boxLow.y && y <= segment.boxHigh.y) nearY[t] |= bit;
                }
                for (int v = 0; v < VectorsPerGroup; ++v) {
                    float low = reachZ[L * v];
                    float high = low;
                    for (int lane = 1; lane < L; ++lane) {
                        const float z = reachZ[L * v + lane];
                        low = z < low ? z : low;
                        high = z > high ? z : high;
                    }
                    if (high >= segment.boxLow.z && low <= segment.boxHigh.z) nearZ[v] |= bit;
                }
            }
        }
        float size = 0.0f;
        for (int arm = 0; arm < 6; ++arm) {
            size -= frame.shrinkStep;
            if (size < 0.0f) size = 0.0f;
        }
        std::uint32_t bits;
        std::memcpy(&bits, &size, sizeof bits);
        zeroStays = bits == 0;
        const float settledGreen = 0.2f * 0.0f + 0.4f;
        for (int lane = 0; lane < L; ++lane) {
            settledColour[lane] = lane % 4 == 1 ? settledGreen : 0.0f;
        }
    }

    // The size after one shrink for each of the six arms.
    [[gnu::always_inline]] F ShrinkPastAllArms(F size) const {
        const F zero = S::Set1(0.0f);
        const F step = S::Set1(frame.shrinkStep);
        for (int arm = 0; arm < 6; ++arm) {
            size = S::Sub(size, step);
            size = S::Select(S::Less(size, zero), zero, size);
        }
        return size;
    }

    // The squared distance from q to the segment, as SegmentDistanceSquared forms it.
    [[gnu::always_inline]] static F Distance(F qx, F qy, F qz, const SquidSegment& s) {
        const F dx = S::Set1(s.delta.x);
        const F dy = S::Set1(s.delta.y);
        const F dz = S::Set1(s.delta.z);
        const F apx = S::Sub(qx, S::Set1(s.start.x));
        const F apy = S::Sub(qy, S::Set1(s.start.y));
        const F apz = S::Sub(qz, S::Set1(s.start.z));
        const F dot = S::Add(S::Add(S::Mul(apx, dx), S::Mul(apy, dy)), S::Mul(apz, dz));
        const F t = S::Mul(dot, S::Set1(s.inverseLength2));
        const M before = S::Less(t, S::Set1(0.0f));
        const M after = S::Greater(t, S::Set1(1.0f));
        // Before the start the plain test squares start - q, which is -(q - start) exactly.
        const F ex = S::Select(before, apx,
                               S::Select(after, S::Sub(S::Set1(s.end.x), qx),
                                         S::Sub(S::Add(S::Set1(s.start.x), S::Mul(t, dx)), qx)));
        const F ey = S::Select(before, apy,
                               S::Select(after, S::Sub(S::Set1(s.end.y), qy),
                                         S::Sub(S::Add(S::Set1(s.start.y), S::Mul(t, dy)), qy)));
        const F ez = S::Select(before, apz,
                               S::Select(after, S::Sub(S::Set1(s.end.z), qz),
                                         S::Sub(S::Add(S::Set1(s.start.z), S::Mul(t, dz)), qz)));
        return S::Add(S::Add(S::Mul(ex, ex), S::Mul(ey, ey)), S::Mul(ez, ez));
    }

    // True when the cubes' sizes are 0 and their colours (0, 0.4, 0), so that
    // an unreached frame would write them over with the same bits.
    [[gnu::always_inline]] bool Settled(const float* sizes, const float* colours) const {
        if (!zeroStays || !S::AllSameBits(S::Load(sizes), S::Set1(0.0f))) return false;
        return S::RgbAllSameBits(colours, S::Load(settledColour));
    }

    [[gnu::always_inline]] void WriteUnreached(float* sizes, float* colours) const {
        const F size = ShrinkPastAllArms(S::Load(sizes));
        S::Store(sizes, size);
        const F zero = S::Set1(0.0f);
        S::StoreRgb(colours, zero, S::Add(S::Mul(S::Set1(0.2f), size), S::Set1(0.4f)), zero);
    }

    // One vector of cubes at reach coordinates q against the candidate segments.
    [[gnu::always_inline]] void Measure(F qx, F qy, F qz, std::uint32_t candidates, float* sizes,
                                        float* colours) const {
        M found = S::NoLanes();
        F best = S::Set1(0.0f);
        for (int arm = 0; arm < 6; ++arm) {
            const std::uint32_t segments = (candidates >> (3 * arm)) & 7u;
            if (segments == 0) continue;
            F armBest = S::Set1(FarAway);
            for (int s = 0; s < 3; ++s) {
                if (!(segments & (1u << s))) continue;
                const F d = Distance(qx, qy, qz, frame.segments[3 * arm + s]);
                armBest = S::Select(S::Less(d, armBest), d, armBest);
            }
            const M within = S::AndNot(S::Less(armBest, S::Set1(ReachSquared)), found);
            best = S::Select(within, armBest, best);
            found = S::Or(found, within);
        }
        if (!S::Any(found)) {
            if (!Settled(sizes, colours)) WriteUnreached(sizes, colours);
            return;
        }
        const F size = S::Select(found, S::Sub(S::Set1(ArmReach), S::Sqrt(best)),
                                 ShrinkPastAllArms(S::Load(sizes)));
        S::Store(sizes, size);
        const F grey =
            S::Add(S::Mul(S::Sub(S::Set1(1.0f), S::Mul(S::Set1(0.2f), size)), S::Set1(0.2f)),
                   S::Set1(0.8f));
        const F green = S::Add(S::Mul(S::Set1(0.2f), size), S::Set1(0.4f));
        const F zero = S::Set1(0.0f);
        const F redBlue = S::Select(found, grey, zero);
        S::StoreRgb(colours, redBlue, S::Select(found, grey, green), redBlue);
    }

    void Run(const float* positions, float* sizes, float* colours) const {
        for (int group = 0; group < lattice_groups::Groups; ++group) {
            const int row = 2 * group;
            const int i = row / lattice_groups::Side;
            const int j = row % lattice_groups::Side;
            const int first = lattice_groups::GroupCubes * group;
            const std::uint32_t rows = nearX[i] & (nearY[j] | nearY[j + 1]);
            const F x = S::Set1(frame.latticeX[i]);
            const F y0 = S::Set1(frame.latticeY[j]);
            const F y1 = S::Set1(frame.latticeY[j + 1]);
            for (int v = 0; v < VectorsPerGroup; ++v) {
                const int cube = first + L * v;
                constexpr int Ahead = 16 * L;
                prefetch::Ahead(positions, 3 * (cube + Ahead), 3 * L, 3 * lattice_groups::Cubes);
                prefetch::Ahead(colours, 4 * (cube + Ahead), 4 * L, 4 * lattice_groups::Cubes);
                prefetch::Ahead(sizes, cube + Ahead, L, lattice_groups::Cubes);
                float* s = sizes + cube;
                float* c = colours + 4 * cube;
                F px, py, pz;
                S::LoadStride3(positions + 3 * cube, px, py, pz);
                const M second = S::FromPattern(lattice_groups::pattern.secondRow + L * v);
                const bool onLattice = S::AllSameBits(px, x) &&
                                       S::AllSameBits(py, S::Select(second, y1, y0)) &&
                                       S::AllSameBits(pz, S::Load(latticeZ + L * v));
                if (onLattice) {
                    const std::uint32_t candidates = rows & nearZ[v];
                    if (candidates == 0) {
                        if (!Settled(s, c)) WriteUnreached(s, c);
                        continue;
                    }
                    Measure(px, py, S::Load(reachZ + L * v), candidates, s, c);
                } else {
                    // Not where Enter put it: measure against every segment.
                    Measure(px, py, S::Add(pz, S::Set1(frame.depthOffset)), AllSegments, s, c);
                }
            }
        }
    }
};

template <class S>
void Cubes(const SquidFrame& frame, const float* positions, float* sizes, float* colours) {
    const Kernel<S> kernel(frame);
    kernel.Run(positions, sizes, colours);
}

}  // namespace squid_kernel
