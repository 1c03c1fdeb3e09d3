/*
 * Finds once which vector level the processor offers and pairs it with a process-wide ceiling that
 * callers may lower. The active level is the smaller of the two, compared by enumerator value.
 */
#include "render/simd_level.h"

#include <atomic>

namespace {
SimdLevel Probe() {
#ifdef __EMSCRIPTEN__
    // WebAssembly: the baseline loops on wasm SIMD, the only ones built.
    return SimdLevel::Baseline;
#else
    __builtin_cpu_init();
    // libgcc reports the AVX features only when the system saves their registers.
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    // A processor that reports AVX-512 without AVX2 and FMA gets Baseline, not Avx512.
    if (avx512 && avx2) return SimdLevel::Avx512;
    if (avx2) return SimdLevel::Avx2;
    return SimdLevel::Baseline;
#endif
}

std::atomic<int> ceilingLevel{static_cast<int>(SimdLevel::Avx512)};
}  // namespace

SimdLevel SupportedSimdLevel() {
    static const SimdLevel supported = Probe();
    return supported;
}

SimdLevel ActiveSimdLevel() {
    const int supported = static_cast<int>(SupportedSimdLevel());
    const int ceiling = ceilingLevel.load(std::memory_order_relaxed);
    // For example, supported Avx2 (1) under the default ceiling Avx512 (2) gives Avx2.
    return static_cast<SimdLevel>(ceiling < supported ? ceiling : supported);
}

void LimitSimdLevel(SimdLevel ceiling) {
    // A ceiling above the supported level is stored as is; ActiveSimdLevel clamps it.
    ceilingLevel.store(static_cast<int>(ceiling), std::memory_order_relaxed);
}

const char* SimdLevelName(SimdLevel level) {
    switch (level) {
        case SimdLevel::Baseline:
            return "baseline";
        case SimdLevel::Avx2:
            return "avx2";
        case SimdLevel::Avx512:
            return "avx512";
    }
    return "unknown";
}
