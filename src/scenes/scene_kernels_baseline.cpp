// The scene kernels on SSE2, which every x86-64 processor has.
#include "scenes/kernel_prelude.h"
// (no target switch: this is the baseline)
#include "render/simd_sse2.h"
#include "scenes/kernel_table.h"

const SceneKernels BaselineKernels = kernel_table::Make<SimdSse2>();
