// The scene kernels on AVX2 with FMA, used only when the processor has them.
#include "scenes/kernel_prelude.h"
#pragma GCC target("avx2,fma")
#include "render/simd_avx2.h"
#include "scenes/kernel_table.h"

const SceneKernels Avx2Kernels = kernel_table::Make<SimdAvx2>();
