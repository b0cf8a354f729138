/*
 * Tests the C-string helpers. Length, copy and compare treat null as the empty string, and
 * comparison reads bytes as signed. Integer parsing skips blanks and clamps on overflow, UTF-8
 * decoding accepts sequences of 1 to 6 bytes, and validation rejects stray or cut sequences. The
 * last test covers ASCII-only case-folding matches and raw byte equality.
 */
#include "imagelib/CStrings.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(CStringsTest, SafeStrLenAndCopyTreatNullAsEmpty) {
    EXPECT_EQ(SafeStrLen(nullptr), 0);
    EXPECT_EQ(SafeStrLen(""), 0);
    EXPECT_EQ(SafeStrLen("abc"), 3);
    // The buffer is prefilled with x's, so copying null must write the terminator at index 0 to
    // read back as empty.
    char buffer[8] = "xxxxxxx";
    CopyCString(buffer, nullptr);
    EXPECT_STREQ(buffer, "");
    CopyCString(buffer, "hi");
    EXPECT_STREQ(buffer, "hi");
}

// Results are −1, 0 or 1, null equals "", and there is no case folding: "B" (66) sorts before "a"
// (97). "\x80" is −128 and "\xFF" is −1, so the first sorts before the second.
TEST(CStringsTest, CompareCStringsTakesBytesAsSigned) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {nullptr, "", 0},
        {"", nullptr, 0},
        {nullptr, nullptr, 0},
        {"abc", "abc", 0},
        {"abc", "abd", -1},
        {"abd", "abc", 1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"B", "a", -1},
        // 0xE9 is -23 as a signed byte: before every ASCII byte, even before the end.
        {"\xE9", "a", -1},
        {"a", "\xE9", 1},
        {"\xE9", "", -1},
        {"\x80", "\xFF", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareCStrings(c.a, c.b), c.expected)
            << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
    }
}

// Spaces and tabs are skipped, one sign is taken, and digits stop at the first non-digit. The
// cursor moves past everything consumed and stays put when no digit follows. On overflow the value
// clamps to INT_MAX or INT_MIN, but every digit is still consumed (20 and 21 characters).
TEST(CStringsTest, ParseIntAtSkipsBlanksTakesSignAndAdvances) {
    struct Case {
        const char* text;
        int expected;
        int consumed;
    };
    const Case cases[] = {
        {"42", 42, 2},
        {" \t-17x", -17, 5},
        {"+8,9", 8, 2},
        {"abc", 0, 0},
        {"2147483647", INT_MAX, 10},
        {"-2147483648", INT_MIN, 11},
        {"99999999999999999999", INT_MAX, 20},
        {"-99999999999999999999", INT_MIN, 21},
    };
    for (const auto& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(ParseIntAt(cursor), c.expected) << c.text;
        EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
    }
}

// The result is the code point or −1. For example, "\xE2\x82\xAC" gives (2 << 12) | (0x02 << 6) |
// 0x2C = 0x20AC. An invalid lead byte advances one byte, while a bad or missing continuation
// leaves the cursor on the offending byte.
TEST(CStringsTest, DecodeUtf8CharTable) {
    struct Case {
        const char* text;
        int expected;
        int consumed;
    };
    const Case cases[] = {
        {"A", 0x41, 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF8\x88\x80\x80\x80", 0x200000, 5},
        {"\xFD\xBF\xBF\xBF\xBF\xBF", 0x7FFFFFFF, 6},
        {"\x80", -1, 1},     // continuation byte as lead
        {"\xFE\x80", -1, 1}, // seven leading ones
        {"\xFF", -1, 1},     // eight leading ones
        {"\xC3"
         "A",
         -1, 1},             // bad continuation: cursor stays on it
        {"\xE2\x82", -1, 2}, // NUL where a continuation belongs: cursor stays on the NUL
    };
    for (const auto& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(DecodeUtf8Char(cursor), c.expected) << c.text;
        EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
    }
}

// Null and "" count as valid; a lone 0xE9, a continuation byte after a complete character and a
// sequence cut off at the end are invalid.
TEST(CStringsTest, IsValidUtf8) {
    EXPECT_TRUE(IsValidUtf8(nullptr));
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));
    EXPECT_FALSE(IsValidUtf8("\xC3\xA9\xBF"));
    EXPECT_FALSE(IsValidUtf8("ab\xE2\x82"));
}

// Compares up to n characters, ignoring case when the fourth argument is false: "Hello" and "Help"
// agree for 3 characters but not for 4.
TEST(CStringsTest, MatchCharsAndBytesEqual) {
    EXPECT_TRUE(MatchChars("Hello", "hELLO world", 5, false));
    EXPECT_FALSE(MatchChars("Hello", "hELLO", 5, true));
    EXPECT_TRUE(MatchChars("Hello", "Help", 3, true));
    EXPECT_FALSE(MatchChars("Hello", "Help", 4, true));
    // Only A-Z fold: an accented byte does not match its neighbour in another case.
    EXPECT_FALSE(MatchChars("\xC3\x89", "\xC3\xA9", 2, false));
    // Both texts end before n: they match without reading past the ends.
    EXPECT_TRUE(MatchChars("ab", "AB", 10, false));
    // If one text ends within n while the other goes on, they do not match.
    EXPECT_FALSE(MatchChars("ab", "abc", 10, true));
    // BytesEqual compares exactly n bytes, embedded NULs included, and n of 0 is always equal.
    EXPECT_TRUE(BytesEqual("a\0b", "a\0b", 3));
    EXPECT_FALSE(BytesEqual("a\0b", "a\0c", 3));
    EXPECT_TRUE(BytesEqual("x", "y", 0));
}

} // namespace
