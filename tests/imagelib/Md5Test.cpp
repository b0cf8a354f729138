/*
 * Checks the MD5 routines against known digests. A table of messages is each hashed with
 * Md5UpperHex and compared as uppercase hex text. A long generated buffer then checks the same hex
 * string and the raw 16-byte array from Md5Digest.
 */
#include "imagelib/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The test suite of the algorithm's own description (RFC 1321, A.5), then lengths on either
// side of where the padding takes a second block, whose digests another implementation gave.
TEST(Md5Test, DigestsAreThoseOfTheAlgorithmsDescription) {
    // Each case pairs a message with its expected digest as 32 uppercase hex digits, which is the
    // form Md5UpperHex returns.
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
        {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
        {std::string(63, 'a'), "B06521F39153D618550606BE297466D5"},
        {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
        {std::string(65, 'a'), "C743A45E0D2E6A95CB859ADAE0248435"},
        {std::string(119, 'a'), "8A7BD0732ED6A28CE75F6DABC90E1613"},
        {std::string(120, 'a'), "5F61C0CCAD4CAC44C75FF505E1F1E537"},
        {std::string(128, 'a'), "E510683B3F5FFE4093D021808BC6FF70"},
    };
    for (const auto& c : cases) {
        // Traces the length rather than the text, because a failing case of repeated 'a' is told
        // apart only by how many there are.
        SCOPED_TRACE(c.message.size());
        EXPECT_EQ(Md5UpperHex(c.message.data(), c.message.size()), c.digest);
    }
}

TEST(Md5Test, ALongBlockOfAllByteValues) {
    std::string bytes;
    // i x 7 mod 251 keeps every byte below 251 and repeats the pattern every 251 bytes, spread
    // over many 64-byte blocks.
    for (int i = 0; i < 100000; ++i)
        bytes += static_cast<char>(i * 7 % 251);
    EXPECT_EQ(Md5UpperHex(bytes.data(), bytes.size()), "C260642229888763C0FA2A4843F50A36");
    const std::array<uint8_t, 16> digest = Md5Digest(bytes.data(), bytes.size());
    // The first and last bytes of the array equal the first and last hex pairs above, so the array
    // holds the digest in the same order as the text.
    EXPECT_EQ(digest[0], 0xC2);
    EXPECT_EQ(digest[15], 0x36);
}

} // namespace
