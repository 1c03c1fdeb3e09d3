#pragma once
// The scene kernels of one instruction set S as a SceneKernels table.
// Included by scene_kernels_*.cpp after their target switch, each with its
// own S, so every template here is instantiated once per instruction set.

#include "render/vector_sine.h"
#include "scenes/explosion_kernel.h"
#include "scenes/logo_kernel.h"
#include "scenes/sea_kernel.h"
#include "scenes/spinning_cube_kernel.h"
#include "scenes/squid_kernel.h"
#include "scenes/starfield_kernel.h"

namespace kernel_table {

template <class S>
constexpr SceneKernels Make() {
    return SceneKernels{
        &logo_kernel::Cubes<S>,      &spinning_cube_kernel::Sizes<S>,  &sea_kernel::Surface<S>,
        &squid_kernel::Cubes<S>,     &explosion_kernel::Fall<S>,       &starfield_kernel::Fly<S>,
        &starfield_kernel::Shear<S>, &vector_sine::SinOrCosOfArray<S>,
    };
}

}  // namespace kernel_table
