// Every float argument of magnitude below 512 (all the scenes use: star and
// emblem tints, the sea's waves) through the vector sine and cosine of the
// widest path, against SinF and CosF. About 2.3 billion arguments each:
// labelled slow.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/math_helpers.h"
#include "scenes/scene_kernels.h"

namespace {

TEST(VectorSineExhaustive, EveryFloatBelow512MatchesTheScalarSineAndCosine) {
    const SceneKernels& kernels = KernelsFor(SupportedSimdLevel());
    constexpr std::uint32_t Limit = 0x44000000u;  // 512.0f
    constexpr int Chunk = 1 << 16;
    std::vector<float> arguments(Chunk);
    std::vector<float> values(Chunk);
    std::uint64_t differences = 0;
    for (std::uint32_t sign : {0u, 0x80000000u}) {
        for (std::uint32_t start = 0; start < Limit; start += Chunk) {
            for (int i = 0; i < Chunk; ++i) {
                const std::uint32_t bits = sign | (start + static_cast<std::uint32_t>(i));
                std::memcpy(&arguments[i], &bits, sizeof bits);
            }
            for (bool cosine : {false, true}) {
                kernels.sinOrCosOfArray(arguments.data(), values.data(), Chunk, cosine);
                for (int i = 0; i < Chunk; ++i) {
                    const float want = cosine ? CosF(arguments[i]) : SinF(arguments[i]);
                    if (std::memcmp(&values[i], &want, sizeof want) != 0) {
                        if (differences < 5) {
                            ADD_FAILURE() << (cosine ? "cos(" : "sin(") << arguments[i]
                                          << ") = " << values[i] << ", want " << want;
                        }
                        ++differences;
                    }
                }
            }
        }
    }
    EXPECT_EQ(differences, 0u);
}

}  // namespace
