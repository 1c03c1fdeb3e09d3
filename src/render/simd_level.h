#pragma once
// Which vector instruction set the scenes' per-frame loops run on. The
// programs are built for any x86-64 processor; the wider loops are compiled
// alongside the baseline ones and picked at run time from what the processor
// (and the operating system, which must save the wide registers) offers.
// Every level computes the same bits; only the speed differs.

enum class SimdLevel {
    Baseline = 0,  // SSE2, present on every x86-64 processor
    Avx2 = 1,      // AVX2 with FMA (Haswell and later)
    Avx512 = 2,    // AVX-512 F, DQ, BW and VL (Skylake-SP and later)
};

// The widest level this machine runs; probed once.
SimdLevel SupportedSimdLevel();

// The level the loops use now: the supported one unless narrowed below.
SimdLevel ActiveSimdLevel();

// Narrows the level to at most `ceiling` (never above the supported one), so
// that tests and benchmarks can run every path the machine offers.
void LimitSimdLevel(SimdLevel ceiling);

const char* SimdLevelName(SimdLevel level);
