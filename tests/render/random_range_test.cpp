/*
 * Pins the per-thread pseudo-random generator. NextRandom and RandomRange draw from
 * ThreadRandomState, which the fixture resets before each test. ScopedRandomState diverts draws to
 * another state for one scope and then puts the old one back.
 */
#include "render/random_range.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class RandomRangeTest : public ::testing::Test {
protected:
    // Every test starts from a fresh state, so each expected sequence begins at its first value.
    void SetUp() override { ThreadRandomState() = RandomState{}; }
};

TEST_F(RandomRangeTest, GeneratorStartsAtOne) {
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(NextRandom(), value);
}

TEST_F(RandomRangeTest, FirstValuesInUnitRange) {
    EXPECT_EQ(RandomRange(0, 1), 0.0012512589f);
    EXPECT_EQ(RandomRange(0, 1), 0.56358534f);
    EXPECT_EQ(RandomRange(0, 1), 0.19330424f);
}

TEST_F(RandomRangeTest, EqualBoundsAndReversedBounds) {
    EXPECT_EQ(RandomRange(3.5f, 3.5f), 3.5f);
    for (int i = 0; i < 1000; ++i) {
        const float r = RandomRange(1.0f, -1.0f);
        EXPECT_GE(r, -1.0f);
        EXPECT_LE(r, 1.0f);
    }
}

// A new thread gets its own fresh sequence, and its draw does not advance the main thread's, whose
// second value is still 18467.
TEST_F(RandomRangeTest, EachThreadHasItsOwnSequence) {
    NextRandom();
    int otherFirst = 0;
    std::thread other([&] { otherFirst = NextRandom(); });
    other.join();
    EXPECT_EQ(otherFirst, 41);
    EXPECT_EQ(NextRandom(), 18467);
}

TEST_F(RandomRangeTest, ScopedStateDivertsAndRestores) {
    RandomState side;
    {
        ScopedRandomState scope(side);
        EXPECT_EQ(NextRandom(), 41);
        EXPECT_EQ(NextRandom(), 18467);
    }
    EXPECT_EQ(NextRandom(), 41);
}

}  // namespace
