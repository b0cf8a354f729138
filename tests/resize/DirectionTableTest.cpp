#include "resize/DirectionTable.h"

#include "platform/CRuntimeRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

namespace {

// The table depends on the calling thread's random sequence, which starts afresh on every new
// thread, so each table is built on a thread of its own.
std::unique_ptr<DirectionTable> BuildOnFreshThread(int drawsBefore = 0) {
    std::unique_ptr<DirectionTable> table;
    std::thread worker([&] {
        for (int i = 0; i < drawsBefore; ++i) {
            CRuntimeRandom::Next();
        }
        table = DirectionTable::Create();
    });
    worker.join();
    return table;
}

void ExpectEntry(const DirectionTable& table, int32_t index, int32_t x, int32_t y) {
    EXPECT_EQ(table.At(index).x, x) << index;
    EXPECT_EQ(table.At(index).y, y) << index;
}

} // namespace

TEST(DirectionTableTest, FreshThreadBuildsTheKnownTable) {
    const auto table = BuildOnFreshThread();
    ASSERT_TRUE(table);
    // The first pair drawn (-0.9918, 0.6934) lies outside the unit disc and is drawn again;
    // the next, (0.2668, 0.3), has length 0.4015 and gives (10888, 12243).
    ExpectEntry(*table, 0, 10888, 12243);
    ExpectEntry(*table, 1, 16142, 2803);
    ExpectEntry(*table, 2, 15805, -4318);
    ExpectEntry(*table, 3, 3584, 15987);
    ExpectEntry(*table, 4, -11227, 11933);
    ExpectEntry(*table, 4048, 4047, 15876);
    ExpectEntry(*table, 4049, -15791, -4368);
    ExpectEntry(*table, 4050, -12043, 11108);
}

TEST(DirectionTableTest, EntriesAreUnitVectors) {
    const auto table = BuildOnFreshThread();
    ASSERT_TRUE(table);
    for (int32_t i = 0; i < DirectionTable::kEntries; ++i) {
        const double length = std::hypot(table->At(i).x, table->At(i).y);
        ASSERT_NEAR(length, 16384.0, 1.5) << i;
    }
}

TEST(DirectionTableTest, TableFollowsTheThreadsSequence) {
    const auto first = BuildOnFreshThread();
    const auto second = BuildOnFreshThread();
    // Two draws ahead would only skip the pair that is rejected anyway; one draw ahead shifts
    // every pair.
    const auto shifted = BuildOnFreshThread(1);
    ASSERT_TRUE(first && second && shifted);
    bool anyDifferent = false;
    for (int32_t i = 0; i < DirectionTable::kEntries; ++i) {
        ASSERT_EQ(first->At(i).x, second->At(i).x) << i;
        ASSERT_EQ(first->At(i).y, second->At(i).y) << i;
        anyDifferent = anyDifferent || first->At(i).x != shifted->At(i).x;
    }
    EXPECT_TRUE(anyDifferent);
}
