// The vector sine against SinF and CosF, bit for bit, on every vector path:
// millions of random arguments over the ranges the scenes use and the whole
// domain of the vector code, the arguments closest to multiples of pi/2, and
// the values at the edges (zeros, subnormals, the domain bound, NaN, inf).
#include "render/vector_sine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "differential_harness.h"
#include "render/math_helpers.h"
#include "render/simd_sse2.h"
#include "scenes/scene_kernels.h"

namespace {

std::uint32_t Bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Every argument through every path; returns the number of lanes that differ.
int CountDifferences(const std::vector<float>& arguments, SimdLevel level) {
    const SceneKernels& kernels = KernelsFor(level);
    std::vector<float> values(arguments.size());
    int differences = 0;
    for (bool cosine : {false, true}) {
        kernels.sinOrCosOfArray(arguments.data(), values.data(), static_cast<int>(arguments.size()),
                                cosine);
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const float want = cosine ? CosF(arguments[i]) : SinF(arguments[i]);
            if (Bits(values[i]) != Bits(want)) {
                if (differences < 5) {
                    ADD_FAILURE() << SimdLevelName(level) << (cosine ? " cos(" : " sin(")
                                  << arguments[i] << ") = " << values[i] << ", want " << want;
                }
                ++differences;
            }
        }
    }
    return differences;
}

std::vector<float> Uniform(float low, float high, int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> pick(low, high);
    std::vector<float> values(count);
    for (float& v : values) v = pick(random);
    return values;
}

// Random bit patterns: every exponent equally likely, so tiny arguments too.
std::vector<float> AnyFloats(int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<float> values(count);
    for (float& v : values) {
        const std::uint32_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
    }
    return values;
}

TEST(VectorSine, MatchesTheScalarSineOverTheScenesRanges) {
    struct Range {
        float low, high;
    };
    // Star and emblem tints (0.05 z), the sea's row wave (0.5 x + sway) and
    // travelling wave (0.2 z - phase, the phase growing through the scene).
    const Range ranges[] = {{-13.0f, 2.0f}, {-90.0f, 90.0f}, {-600.0f, 60.0f}};
    for (SimdLevel level : LevelsToTest()) {
        std::uint32_t seed = 1;
        for (const Range& range : ranges) {
            EXPECT_EQ(CountDifferences(Uniform(range.low, range.high, 1 << 20, seed++), level), 0);
        }
    }
}

TEST(VectorSine, MatchesTheScalarSineOverItsWholeDomainAndBeyond) {
    for (SimdLevel level : LevelsToTest()) {
        EXPECT_EQ(
            CountDifferences(Uniform(-vector_sine::Domain, vector_sine::Domain, 1 << 20, 7), level),
            0);
        EXPECT_EQ(CountDifferences(AnyFloats(1 << 20, 11), level), 0);
    }
}

TEST(VectorSine, MatchesNearMultiplesOfHalfPiWhereTheReductionCancels) {
    // The 64 floats either side of k pi/2 for every k in the domain that the
    // float grid still resolves finely (|x| < 2048), and every 97th beyond.
    std::vector<float> arguments;
    for (int k = -41721; k <= 41721; k += (std::abs(k) < 1304 ? 1 : 97)) {
        float x = static_cast<float>(k * 1.5707963267948966);
        for (int step = 0; step < 64; ++step) x = std::nextafter(x, -INFINITY);
        for (int step = 0; step < 128; ++step, x = std::nextafter(x, INFINITY))
            arguments.push_back(x);
    }
    for (SimdLevel level : LevelsToTest()) EXPECT_EQ(CountDifferences(arguments, level), 0);
}

TEST(VectorSine, MatchesAtTheEdges) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> arguments = {0.0f,
                                    -0.0f,
                                    std::numeric_limits<float>::denorm_min(),
                                    -std::numeric_limits<float>::min(),
                                    vector_sine::Tiny,
                                    std::nextafter(vector_sine::Tiny, 0.0f),
                                    -vector_sine::Tiny,
                                    1e-10f,
                                    vector_sine::Domain,
                                    std::nextafter(vector_sine::Domain, 0.0f),
                                    -vector_sine::Domain,
                                    1e20f,
                                    -3e38f,
                                    inf,
                                    -inf,
                                    std::numeric_limits<float>::quiet_NaN(),
                                    0.78539819f,
                                    -0.78539819f,
                                    2.3561945f};
    // Fill out whole vectors so that the edges meet every lane position.
    const std::size_t edges = arguments.size();
    for (std::size_t shift = 1; shift < 16; ++shift) {
        for (std::size_t i = 0; i < edges; ++i) arguments.push_back(arguments[(i + shift) % edges]);
    }
    for (SimdLevel level : LevelsToTest()) EXPECT_EQ(CountDifferences(arguments, level), 0);
}

// The rounding check is sound only while the double the polynomials give
// stays far closer to the true sine than the guard band (2^12 units in the
// last place): measured here against long double on the baseline path.
TEST(VectorSine, DoublesStayWithinAFewUnitsInTheLastPlace) {
    double worst = 0.0;
    for (float x : Uniform(-vector_sine::Domain, vector_sine::Domain, 1 << 18, 3)) {
        for (bool cosine : {false, true}) {
            unsigned near;
            const __m128d value = vector_sine::SinOrCosOfDoubles<SimdSse2>(
                _mm_set1_pd(static_cast<double>(x)), cosine, &near);
            const double got = _mm_cvtsd_f64(value);
            const long double exact = cosine ? std::cos(static_cast<long double>(x))
                                             : std::sin(static_cast<long double>(x));
            const double unit = std::nextafter(std::fabs(static_cast<double>(exact)), INFINITY) -
                                std::fabs(static_cast<double>(exact));
            const double error =
                static_cast<double>(std::fabs(static_cast<long double>(got) - exact)) / unit;
            if (error > worst) worst = error;
        }
    }
    EXPECT_LT(worst, 16.0) << "worst " << worst;
    EXPECT_LT(16.0 * 64, vector_sine::Guard);
}

}  // namespace
