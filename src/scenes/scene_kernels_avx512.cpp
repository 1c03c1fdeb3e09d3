// The scene kernels on AVX-512, used only when the processor has F, DQ, BW and VL.

// GCC 12 warns, wrongly, that its own AVX-512 intrinsics read an undefined
// vector (GCC bug 105593, fixed in GCC 13); the warning must be off before
// the intrinsics' header is read.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include "scenes/kernel_prelude.h"
#pragma GCC target("avx2,fma,avx512f,avx512dq,avx512bw,avx512vl")
#include "render/simd_avx512.h"
#include "scenes/kernel_table.h"

const SceneKernels Avx512Kernels = kernel_table::Make<SimdAvx512>();
