#include "resize/VeltraneArithmetic.h"
#include "resize/VeltraneKernelTables.h"

#include <gtest/gtest.h>

#include <vector>

TEST(VeltraneArithmeticTest, RoundingRules) {
    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    EXPECT_EQ(RoundHalfAway(2.4999), 2);
    EXPECT_EQ(RoundHalfAway(-0.4), 0);
    EXPECT_EQ(FloorByTruncation(2.7), 2);
    EXPECT_EQ(FloorByTruncation(-2.3), -3);
    // Whole negative numbers still lose one.
    EXPECT_EQ(FloorByTruncation(-2.0), -3);
    EXPECT_EQ(FloorByTruncation(0.0), 0);
}

TEST(VeltraneArithmeticTest, ConvolveWeighsRoundsAndClamps) {
    // 5 × 5 plane with channel 0 = 10 × (x + 1) + y and channel 1 = 250 everywhere.
    std::vector<uint32_t> pixels(25);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            pixels[y * 5 + x] = static_cast<uint32_t>(10 * (x + 1) + y) | 250u << 8;
        }
    }
    const PixelPlane plane{pixels.data(), 5};
    const int32_t pick[4] = {0, 0, 16384, 0};
    // The third tap of a block starting at (1, 1) picks column 3, row 3: 10 × 4 + 3.
    EXPECT_EQ(Convolve(plane, 1, 1, pick, pick, 4, 2), (43u | 250u << 8));
    // Half of pixel (0, 0) and half of (1, 0): (10 + 20) / 2 = 15 per row weight 1.
    const int32_t halves[4] = {8192, 8192, 0, 0};
    const int32_t first[4] = {16384, 0, 0, 0};
    EXPECT_EQ(Convolve(plane, 0, 0, halves, first, 4, 1), 15u);
    // 0.75 × 10 + 0.75 × 20 = 22.5 rounds up to 23; channel 1: 1.5 × 250 clamps to 255.
    const int32_t heavy[4] = {12288, 12288, 0, 0};
    EXPECT_EQ(Convolve(plane, 0, 0, heavy, first, 4, 2), (23u | 255u << 8));
    // Negative sums clamp to 0.
    const int32_t negative[4] = {-16384, 0, 0, 0};
    EXPECT_EQ(Convolve(plane, 0, 0, negative, first, 4, 1), 0u);
}

TEST(VeltraneArithmeticTest, BlendMovesTowardsTheSecondSample) {
    struct Case {
        int32_t a;
        int32_t b;
        int32_t t;
        int32_t expected;
    };
    const Case cases[] = {
        {100, 200, 0, 100},
        {100, 200, 255, 199}, // (100 × 255 + 25600) >> 8
        {100, 200, 128, 150},
        {200, 100, 64, 175}, // (-6400 + 51200) >> 8
    };
    for (const Case& c : cases) {
        // The same case in channel 2 of a three-channel pixel, next to a neutral channel 0.
        const uint32_t a = 7u | static_cast<uint32_t>(c.a) << 16;
        const uint32_t b = 7u | static_cast<uint32_t>(c.b) << 16;
        const uint32_t t = 200u | static_cast<uint32_t>(c.t) << 16;
        EXPECT_EQ(Blend(a, b, t, 3), 7u | static_cast<uint32_t>(c.expected) << 16)
            << c.a << " " << c.b << " " << c.t;
    }
}

TEST(VeltraneArithmeticTest, SteepenInRangePushesAlongTheFade) {
    auto tables = VeltraneKernelTables::Create(7);
    ASSERT_TRUE(tables);
    struct Case {
        int32_t value;
        int32_t low;
        int32_t high;
        int32_t edge;
        int32_t expected;
        const char* why;
    };
    const Case cases[] = {
        // f = 4096 -> fade[32] = 2399, g = 3276: ((2399 - 4096) × 3276 >> 14) + 4096 = 3756,
        // 3756 × 100 >> 14 = 22.
        {25, 0, 100, 0, 22, "flat area: mild steepening down"},
        {75, 0, 100, 0, 77, "mirror image: mild steepening up"},
        {50, 0, 100, 0, 50, "the middle stays"},
        // g = 19215 > 16384: one extra fade pass, f = fade[18] = 787 after it, g = 2831.
        {25, 0, 100, 100, 12, "medium edge"},
        // g = 53803: three passes drive f to 0.
        {25, 0, 100, 255, 0, "strong edge snaps to the low end"},
        {130, 120, 220, 40, 125, "offset range"},
        {210, 120, 220, 200, 219, "offset range, strong edge"},
        {10, 20, 100, 0, 10, "below the envelope is unchanged"},
        {120, 20, 100, 0, 120, "above the envelope is unchanged"},
        {60, 60, 60, 255, 60, "collapsed envelope is unchanged"},
        {50, 60, 40, 255, 50, "crossed envelope collapses to its mean"},
        {20, 20, 100, 255, 20, "at the low end"},
        {100, 20, 100, 255, 100, "at the high end"},
    };
    for (const Case& c : cases) {
        const auto word = [](int32_t v) { return static_cast<uint32_t>(v) << 8 | 33u; };
        EXPECT_EQ(SteepenInRange(word(c.value), word(c.low), word(c.high), word(c.edge),
                                 tables->Fade(), 7, 2),
                  word(c.expected))
            << c.why;
    }
}
