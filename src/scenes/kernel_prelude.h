#pragma once
// Everything the scene kernels use that is not written for one instruction
// set. Each scene_kernels_*.cpp includes this before it switches the target,
// so that these inline functions are compiled for every processor only once
// and the linker can never pick a wide copy of them for the baseline path.
// The kernel templates and the SIMD wrappers come after the switch.

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/cube_arrays.h"
#include "render/math_helpers.h"
#include "render/simd_level.h"
#include "scenes/lattice_groups.h"
#include "scenes/prefetch.h"
#include "scenes/scene_kernels.h"
