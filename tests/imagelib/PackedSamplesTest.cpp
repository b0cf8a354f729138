/*
 * Checks that SwapPackedSamples reverses the order of 1-, 2- and 4-bit samples inside each byte,
 * and with invert set also flips every bit. 8-bit samples pass through unchanged.
 */
#include "imagelib/codecs/PackedSamples.h"

#include <gtest/gtest.h>

namespace {

TEST(PackedSamplesTest, ReversesSamplesInsideEveryByte) {
    struct Case {
        uint8_t in;
        int bits;
        bool invert;
        uint8_t out;
    };
    const Case cases[] = {
        {0x93, 2, false, 0xC6}, // 10 01 00 11 -> 11 00 01 10
        {0x3A, 4, false, 0xA3}, {0x80, 1, false, 0x01},
        {0xB0, 1, false, 0x0D}, {0x80, 1, true, 0xFE},
        {0x3A, 4, true, 0x5C},  {0x5A, 8, false, 0x5A}, // only packed samples are reordered
    };
    for (const Case& c : cases) {
        // Two equal bytes show that the second byte is processed too. For example, 0x80 at 1 bit
        // reverses to 0x01 and inverts to 0xFE.
        uint8_t bytes[2] = {c.in, c.in};
        SwapPackedSamples(bytes, 2, c.bits, c.invert);
        EXPECT_EQ(bytes[0], c.out) << int(c.in) << " bits " << c.bits;
        EXPECT_EQ(bytes[1], c.out);
    }
}

} // namespace
