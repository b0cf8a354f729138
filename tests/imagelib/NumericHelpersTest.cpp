/*
 * Tests the float and memory helpers. FloorFloatToInt rounds toward minus infinity, saturates at
 * INT_MIN and INT_MAX, and gives 0 for NaN. It is checked by a table and by a sweep against
 * std::floor. FloorF, MinFloat and the copy, move and allocation wrappers get spot checks.
 */
#include "imagelib/NumericHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

TEST(NumericHelpersTest, FloorFloatToIntTable) {
    struct Case {
        float value;
        int expected;
    };
    // 2147483520 is the largest float below 2^31, while 3e9 and infinity lie beyond int and
    // saturate to INT_MAX. A tiny negative such as -1e-30 still floors to -1.
    const Case cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {0.5f, 0},
        {-0.5f, -1},
        {1.0f, 1},
        {-1.0f, -1},
        {1.999f, 1},
        {-1.001f, -2},
        {1e-30f, 0},
        {-1e-30f, -1},
        {8388607.5f, 8388607},
        {-8388607.5f, -8388608},
        {16777216.0f, 16777216},
        {2147483520.0f, 2147483520},
        {-2147483648.0f, INT_MIN},
        {3e9f, INT_MAX},
        {-3e9f, INT_MIN},
        {std::numeric_limits<float>::infinity(), INT_MAX},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloorFloatToInt(c.value), c.expected) << c.value;
    }
}

TEST(NumericHelpersTest, FloorFloatToIntAgreesWithFloorOnASweep) {
    // Adding 0.37 repeatedly accumulates float rounding, so the sweep hits many inexact fractions,
    // each compared with std::floor.
    for (float x = -70000.0f; x < 70000.0f; x += 0.37f) {
        ASSERT_EQ(FloorFloatToInt(x), static_cast<int>(std::floor(x))) << x;
    }
}

TEST(NumericHelpersTest, FloorFAndMinFloat) {
    EXPECT_EQ(FloorF(2.7f), 2.0f);
    EXPECT_EQ(FloorF(-2.2f), -3.0f);
    EXPECT_EQ(MinFloat(1.0f, -1.0f), -1.0f);
    EXPECT_EQ(MinFloat(-1.0f, 1.0f), -1.0f);
}

TEST(NumericHelpersTest, MemMoveHandlesOverlap) {
    char text[] = "abcdef";
    // The ranges overlap: "abcd" moved one byte right gives "aabcd", and the last 'f' is kept.
    MemMove(text + 1, text, 4);
    EXPECT_STREQ(text, "aabcdf");
    char copy[4] = {};
    MemCopy(copy, "xyz", 3);
    EXPECT_STREQ(copy, "xyz");
    void* block = MemAlloc(16);
    ASSERT_NE(block, nullptr);
    MemFree(block);
}

} // namespace
