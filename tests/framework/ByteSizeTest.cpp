#include "framework/ByteSize.h"

#include <gtest/gtest.h>

namespace {

struct ByteSizeCase {
    uint64_t bytes;
    const char* expected;
};

// Worked out by hand: the largest unit whose divisor the count reaches, two decimals at most.
const ByteSizeCase kByteSizeCases[] = {
    {0, "0 bytes"},
    {1, "1 bytes"},
    {1023, "1023 bytes"},
    {1024, "1 KB"},
    {1536, "1.5 KB"},
    {1100, "1.07 KB"},       // 1.07421875
    {1048575, "1024 KB"},    // 1023.999..., rounds up within the unit
    {1048576, "1 MB"},       // 2^20
    {1200000000, "1.12 GB"}, // 20000 x 20000 x 3 bytes: 1.1175...
    {1073741823, "1024 MB"}, // one byte short of a GiB
    {1099511627776, "1 TB"}, // 2^40
    {5 * 1099511627776ULL, "5 TB"},
    {UINT64_MAX, "16777216 TB"}, // 2^64 / 2^40, no unit beyond TB
};

TEST(ByteSizeTest, PicksTheLargestUnitReachedAndTwoDecimals) {
    for (const ByteSizeCase& c : kByteSizeCases)
        EXPECT_EQ(FormatByteSize(c.bytes), c.expected) << c.bytes;
}

} // namespace
