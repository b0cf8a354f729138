/*
 * Checks that CRuntimeRandom::Next keeps one sequence per thread, begun afresh on each new thread,
 * and that its values lie between 0 and kMaxValue. Every test draws only on threads it starts
 * itself, so whatever the test runner's own thread may have drawn plays no part.
 */
#include "platform/CRuntimeRandom.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Draws count values on a new thread and joins it before returning, so values is filled by that
// thread alone and read only after it has ended.
std::vector<int32_t> DrawOnFreshThread(int count) {
    std::vector<int32_t> values;
    std::thread worker([&] {
        for (int i = 0; i < count; ++i) {
            values.push_back(CRuntimeRandom::Next());
        }
    });
    worker.join();
    return values;
}

} // namespace

TEST(CRuntimeRandomTest, FreshThreadStartsTheSequenceFromStateOne) {
    // state 1 -> 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41; the following
    // values continue the same rule modulo 2^32.
    const std::vector<int32_t> expected = {41, 18467, 6334, 26500, 19169};
    EXPECT_EQ(DrawOnFreshThread(5), expected);
}

TEST(CRuntimeRandomTest, EveryNewThreadRestartsAndDoesNotDisturbOthers) {
    std::vector<int32_t> first;
    std::vector<int32_t> second;
    std::thread a([&] {
        first.push_back(CRuntimeRandom::Next());
        // A thread that draws in between must not move this thread's sequence.
        std::thread b([&] { second.push_back(CRuntimeRandom::Next()); });
        b.join();
        first.push_back(CRuntimeRandom::Next());
    });
    a.join();
    EXPECT_EQ(first, (std::vector<int32_t>{41, 18467}));
    EXPECT_EQ(second, (std::vector<int32_t>{41}));
}

TEST(CRuntimeRandomTest, ValuesStayWithinFifteenBits) {
    for (int32_t value : DrawOnFreshThread(5000)) {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, CRuntimeRandom::kMaxValue);
    }
}
