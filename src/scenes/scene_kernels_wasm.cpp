// The browser build's stand-ins for the wide tables: WebAssembly has no
// AVX, so both names hold the baseline loops. SupportedSimdLevel never picks
// them there; they exist so that KernelsFor links unchanged.
#include "scenes/kernel_prelude.h"
// (no target switch: the baseline, mapped onto wasm SIMD by emscripten)
#include "render/simd_sse2.h"
#include "scenes/kernel_table.h"

const SceneKernels Avx2Kernels = kernel_table::Make<SimdSse2>();
const SceneKernels Avx512Kernels = kernel_table::Make<SimdSse2>();
