/*
 * Checks that ElapsedMilliseconds subtracts 32-bit millisecond readings across the wrap and that
 * SleepMilliseconds waits at least its time on both the steady clock and MonotonicMilliseconds.
 */
#include "platform/PlatformTime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(PlatformTimeTest, ElapsedIsRightAcrossTheWrap) {
    struct Case {
        uint32_t start, now, expected;
    };
    const Case cases[] = {
        {100u, 350u, 250u}, {0xFFFFFFF0u, 0x10u, 0x20u}, {0xFFFFFFFFu, 0u, 1u}, {5u, 5u, 0u}};
    for (const auto& c : cases) {
        EXPECT_EQ(ElapsedMilliseconds(c.start, c.now), c.expected) << c.start << " to " << c.now;
    }
}

TEST(PlatformTimeTest, SleepLastsAtLeastItsTimeOnBothClocks) {
    const auto before = std::chrono::steady_clock::now();
    const uint32_t start = MonotonicMilliseconds();
    SleepMilliseconds(30);
    const auto slept = std::chrono::steady_clock::now() - before;
    EXPECT_GE(slept, std::chrono::milliseconds(30));
    // The millisecond clock may lose up to one tick to truncation at each end.
    EXPECT_GE(ElapsedMilliseconds(start, MonotonicMilliseconds()), 29u);
}

} // namespace
