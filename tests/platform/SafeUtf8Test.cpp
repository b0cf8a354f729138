/*
 * Checks that SafeUtf8 keeps well-formed UTF-8 byte for byte and replaces everything else with the
 * replacement character. One table drives three checks per case: the converted bytes, IsSafeUtf8,
 * and that converting the output again changes nothing.
 */
#include "platform/SafeUtf8.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(SafeUtf8Test, CharactersStayAndEveryOtherSequenceBecomesTheReplacementCharacter) {
    const std::string r = kReplacement;
    // Rejected forms (surrogates, overlong forms, those past the last code point) yield one
    // replacement per byte. A valid start cut short yields a single replacement, and the byte that
    // interrupted it is read afresh.
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII with a NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"the last character before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
        {"the last code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"the replacement character itself", r, r},
        {"beyond the last code point", "Zed\xF4\x90\x80\x80", "Zed" + r + r + r + r},
        {"the largest four-byte form", "\xF7\xBF\xBF\xBF", r + r + r + r},
        {"a high surrogate", "a\xED\xA0\x80z", "a" + r + r + r + "z"},
        {"a low surrogate", "\xED\xBF\xBF", r + r + r},
        {"an overlong slash", "a\xC0\xAF", "a" + r + r},
        {"an overlong NUL", "\xC0\x80", r + r},
        {"an overlong three-byte form", "\xE0\x80\xAF", r + r + r},
        {"an overlong four-byte form", "\xF0\x80\x80\xAF", r + r + r + r},
        {"a lone continuation byte", "a\x80z", "a" + r + "z"},
        {"two lone continuation bytes", "\x80\xBF", r + r},
        {"a sequence cut short by a character", "\xE2\x82x", r + "x"},
        {"a sequence cut short by another lead", "\xF0\x9F\xC3\xA9", r + "\xC3\xA9"},
        {"a lead byte at the end", "ab\xF0", "ab" + r},
        {"a five-byte form", "\xF8\x88\x80\x80\x80", r + r + r + r + r},
        {"bytes that start nothing", "\xFE\xFF", r + r},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeUtf8(c.bytes), c.expected) << c.what;
        // The predicate must hold exactly when the expected output equals the input, so the table
        // needs no separate flag.
        EXPECT_EQ(IsSafeUtf8(c.bytes), c.bytes == c.expected) << c.what;
        // What it gives is left as it is.
        EXPECT_EQ(SafeUtf8(c.expected), c.expected) << c.what;
    }
}

} // namespace
