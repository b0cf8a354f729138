/*
 * Tests for IxaBuffer, a growable byte buffer that tracks its size and capacity separately.
 * Capacity starts at 256 and doubles until it holds the requested size. It shrinks only when
 * SetSize is given a divisor and the new size falls below capacity divided by it. Negative or
 * unallocatable sizes are refused and leave the old state intact. Borrowed memory is used in place
 * until the buffer must grow, then copied into owned storage. Free never releases borrowed memory.
 */
#include "imagelib/IxaBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(IxaBufferTest, StartsEmpty) {
    IxaBuffer buffer;
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 0);
    EXPECT_FALSE(buffer.IsBorrowed());
}

TEST(IxaBufferTest, CapacityIs256DoubledUntilItHoldsTheSize) {
    struct Case {
        int64_t size;
        int64_t capacity;
    };
    // 257 is one past 256, so capacity doubles to 512. 4097 likewise needs 8192, while 256 and
    // 4096 fit exactly.
    const Case cases[] = {{1, 256}, {256, 256}, {257, 512}, {300, 512}, {4096, 4096}, {4097, 8192}};
    for (const auto& c : cases) {
        IxaBuffer buffer;
        ASSERT_TRUE(buffer.SetSize(c.size)) << c.size;
        EXPECT_EQ(buffer.GetSize(), c.size);
        EXPECT_EQ(buffer.GetCapacity(), c.capacity) << c.size;
        // Writing every byte checks that the reported size is really usable memory.
        std::memset(buffer.GetData(), 0x5A, static_cast<size_t>(c.size));
    }
}

TEST(IxaBufferTest, ShrinksOnlyBelowCapacityOverDivisor) {
    IxaBuffer buffer;
    ASSERT_TRUE(buffer.SetSize(300, 0));
    EXPECT_EQ(buffer.GetCapacity(), 512);
    std::memcpy(buffer.GetData(), "0123456789ABCDEF", 16);

    // Without a divisor the capacity stays.
    ASSERT_TRUE(buffer.SetSize(10, 0));
    EXPECT_EQ(buffer.GetCapacity(), 512);
    // 128 is not below 512 / 4.
    ASSERT_TRUE(buffer.SetSize(128, 4));
    EXPECT_EQ(buffer.GetCapacity(), 512);
    // 10 is below 512 / 4 = 128, so capacity drops to 256 and the first ten bytes survive the
    // move.
    ASSERT_TRUE(buffer.SetSize(10, 4));
    EXPECT_EQ(buffer.GetCapacity(), 256);
    EXPECT_EQ(buffer.GetSize(), 10);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "0123456789", 10), 0);
}

TEST(IxaBufferTest, GrowingKeepsTheContents) {
    IxaBuffer buffer;
    ASSERT_TRUE(buffer.SetSize(200));
    for (int i = 0; i < 200; ++i) {
        buffer.GetData()[i] = static_cast<uint8_t>(i);
    }
    ASSERT_TRUE(buffer.SetSize(1000));
    // 1000 needs 1024 under the doubling rule, and the 200 bytes written earlier must be carried
    // over.
    EXPECT_EQ(buffer.GetCapacity(), 1024);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(buffer.GetData()[i], i);
    }
}

TEST(IxaBufferTest, RefusesNegativeAndUnallocatableSizes) {
    IxaBuffer buffer;
    ASSERT_TRUE(buffer.SetSize(20));
    uint8_t* data = buffer.GetData();
    // Each refused size, including ones too large to allocate, must leave the size, data pointer
    // and capacity as they were.
    const int64_t refused[] = {-1, INT64_MIN, INT64_MAX, int64_t{1} << 62, int64_t{1} << 50};
    for (int64_t size : refused) {
        EXPECT_FALSE(buffer.SetSize(size)) << size;
        EXPECT_EQ(buffer.GetSize(), 20) << size;
        EXPECT_EQ(buffer.GetData(), data) << size;
        EXPECT_EQ(buffer.GetCapacity(), 256) << size;
    }
}

TEST(IxaBufferTest, SizesAbove2To30DoNotOverflowTheCapacity) {
    // 2^31 + 1 bytes would overflow a 32-bit capacity while doubling.
    IxaBuffer buffer;
    const int64_t size = (int64_t{1} << 31) + 1;
    // A false return here means the allocation itself failed, so the test is skipped rather than
    // failed.
    if (!buffer.SetSize(size)) {
        GTEST_SKIP() << "not enough memory for 4 GiB";
    }
    // Doubling from 256 past 2^31 + 1 reaches 2^32.
    EXPECT_EQ(buffer.GetCapacity(), int64_t{1} << 32);
    buffer.GetData()[size - 1] = 7;
    EXPECT_EQ(buffer.GetData()[size - 1], 7);
}

TEST(IxaBufferTest, BorrowedDataIsCopiedOnGrowthAndNeverFreed) {
    uint8_t foreign[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    IxaBuffer buffer;
    buffer.Borrow(foreign, sizeof foreign);
    EXPECT_TRUE(buffer.IsBorrowed());
    EXPECT_EQ(buffer.GetData(), foreign);
    EXPECT_EQ(buffer.GetSize(), 8);

    // Shrinking, or growing back up to the borrowed length, keeps using the foreign memory.
    ASSERT_TRUE(buffer.SetSize(4));
    EXPECT_EQ(buffer.GetData(), foreign);
    ASSERT_TRUE(buffer.SetSize(8));
    EXPECT_EQ(buffer.GetData(), foreign);

    // Growing past the 8 borrowed bytes copies them into owned storage and clears the borrowed
    // flag.
    ASSERT_TRUE(buffer.SetSize(9));
    EXPECT_NE(buffer.GetData(), foreign);
    EXPECT_FALSE(buffer.IsBorrowed());
    EXPECT_EQ(std::memcmp(buffer.GetData(), foreign, 8), 0);

    // Freeing a borrowed buffer leaves the foreign memory alone (AddressSanitizer would report a
    // free of a stack address).
    IxaBuffer borrowing;
    borrowing.Borrow(foreign, sizeof foreign);
    borrowing.Free();
    EXPECT_EQ(borrowing.GetData(), nullptr);
    EXPECT_EQ(foreign[7], 8);
}

} // namespace
