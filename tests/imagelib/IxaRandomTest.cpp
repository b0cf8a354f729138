/*
 * Checks IxaRandom: exact output for given seeds, repeatability and reseeding, the bounds of Range
 * and Below, and that default-constructed generators differ. Each case makes its own generators,
 * so no state passes between cases.
 */
#include "imagelib/IxaRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

// The expected values were worked out with a separate model of the seven-state rule.
TEST(IxaRandomTest, SequencesFollowTheSevenStateRule) {
    struct Case {
        uint32_t seed;
        uint32_t expected[4];
    };
    const Case cases[] = {
        {0x00000000u, {0xB85C90DEu, 0x0DEBBF08u, 0xCD673849u, 0xBAD96DC7u}},
        {0x00000001u, {0x4E4DECF0u, 0xE740F628u, 0xEC0B5CD0u, 0xEED757A6u}},
        {0xDEADBEEFu, {0xBD8E8D6Cu, 0x6FF0305Du, 0x1B2F62F6u, 0xDEBB78A6u}},
    };
    for (const auto& c : cases) {
        // Each seed fixes the first four values of Next exactly.
        IxaRandom random(c.seed);
        for (uint32_t expected : c.expected) {
            EXPECT_EQ(random.Next(), expected) << std::hex << "seed " << c.seed;
        }
    }
}

TEST(IxaRandomTest, SameSeedSameSequenceAndReseedingRestarts) {
    IxaRandom a(4242);
    IxaRandom b(4242);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.Next(), b.Next()) << i;
    }
    const uint32_t first = IxaRandom(4242).Next();
    // Seed puts a generator that has drawn 100 values back at the start of that seed's sequence.
    a.Seed(4242);
    EXPECT_EQ(a.Next(), first);
}

TEST(IxaRandomTest, RangeAndBelow) {
    IxaRandom noise(1234);
    const int expectedNoise[] = {-282, 1930, 1232, -2766, -1990, 3285};
    for (int expected : expectedNoise) {
        // With the lower bound first, Range(a, b) yields a to b - 1, so 4001 is never returned.
        EXPECT_EQ(noise.Range(-4000, 4001), expected);
    }
    IxaRandom downwards(5);
    const int expectedDownwards[] = {8, 1, 6, 5, 9};
    for (int expected : expectedDownwards) {
        // With the bounds reversed the results run from 1 to 10: the second bound is left out and
        // the first kept.
        EXPECT_EQ(downwards.Range(10, 0), expected);
    }
    IxaRandom below(77);
    const uint32_t expectedBelow[] = {979, 522, 761};
    for (uint32_t expected : expectedBelow) {
        EXPECT_EQ(below.Below(1000), expected);
    }
    IxaRandom any(9);
    // An empty span returns its bound, and Below(0) returns 0.
    EXPECT_EQ(any.Range(5, 5), 5);
    EXPECT_EQ(any.Below(0), 0u);
}

TEST(IxaRandomTest, RangeStaysInsideItsBounds) {
    IxaRandom random(99);
    for (int i = 0; i < 2000; ++i) {
        const int up = random.Range(-4000, 4001);
        ASSERT_GE(up, -4000);
        ASSERT_LE(up, 4000);
        const int down = random.Range(10, 0);
        ASSERT_GE(down, 1);
        ASSERT_LE(down, 10);
        // The span from INT32_MIN to INT32_MAX does not fit in an int, yet every result stays
        // below the upper bound.
        const int wide = random.Range(INT32_MIN, INT32_MAX);
        ASSERT_LT(wide, INT32_MAX);
    }
}

TEST(IxaRandomTest, TimeSeededGeneratorsDiffer) {
    // Made in the same millisecond they still differ, because each seed derives from the last.
    std::set<uint32_t> firsts;
    for (int i = 0; i < 20; ++i) {
        IxaRandom random;
        firsts.insert(random.Next());
    }
    EXPECT_EQ(firsts.size(), 20u);
}

} // namespace
