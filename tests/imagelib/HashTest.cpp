#include "imagelib/Hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct HashCase {
    std::vector<uint8_t> bytes;
    uint32_t expected;
    const char* why;
};

// Worked out from the rule by hand (the short ones) and with a separate model (the rest).
TEST(HashTest, HashBytesFollowsTheRule) {
    const HashCase cases[] = {
        {{}, 0x00000000u, "empty block"},
        // h = 1 ^ 97 = 0x60, rotated left by (0x60 - 13) & 31 = 19.
        {{'a'}, 0x03000000u, "one byte"},
        // h = 1 ^ 12 = 13: the rotation count is 0 and h stays 13.
        {{12}, 13u, "rotation by zero"},
        // One word 9: h = 4 ^ 9 = 13, again a rotation by zero.
        {{9, 0, 0, 0}, 13u, "word with rotation by zero"},
        // h = 4 ^ 13 = 9, rotated left by 28.
        {{13, 0, 0, 0}, 0x90000000u, "little-endian word"},
        {{'a', 'b', 'c', 'd'}, 0x65646362u, "word"},
        {{'a', 'b', 'c', 'd', 'e'}, 0xAEAFB5A9u, "word then byte"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0xC6107F17u, "two words then two bytes"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xC8FD0003u, "high bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HashBytes(c.bytes.data(), c.bytes.size()), c.expected) << c.why;
    }
}

TEST(HashTest, HashBytesReadsUnalignedWords) {
    const uint8_t bytes[] = {0xEE, 'a', 'b', 'c', 'd', 'e'};
    EXPECT_EQ(HashBytes(bytes + 1, 5), 0xAEAFB5A9u);
}

TEST(HashTest, HashAccumulateMixesIntoTheKey) {
    const std::string abc = "abc";
    EXPECT_EQ(HashAccumulate(0, abc.data(), abc.size()), 0x3FFBD182u);
    const uint8_t digits[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(HashAccumulate(0x12345678u, digits, sizeof digits), 0x214B813Bu);
    // Empty data: rotl(key, 11) + 666.
    EXPECT_EQ(HashAccumulate(1, nullptr, 0), 2048u + 666u);
}

} // namespace
