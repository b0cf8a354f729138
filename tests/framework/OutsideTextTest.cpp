/*
 * Tests that bytes from outside the program become a wxString that can always go back to UTF-8.
 * ReadOutsideText keeps well-formed sequences and turns each ill-formed part into U+FFFD.
 * IsSafeUtf8 says whether the bytes were fully well formed. ConvertibleText, IsConvertibleText and
 * ConvertibleUtf8 handle strings that hold characters with no UTF-8 form. Each test runs with
 * ToolkitAssertsFail in scope.
 */
#include "framework/OutsideText.h"
#include "platform/SafeUtf8.h"

#include "support/ToolkitAssertsFail.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Codes = std::vector<unsigned>;
constexpr unsigned kFffd = 0xFFFD;

// Turns a string into its code points, so results are compared by character rather than by encoded
// bytes.
Codes CodesOf(const wxString& text) {
    Codes codes;
    for (const wxUniChar character : text)
        codes.push_back(static_cast<unsigned>(character.GetValue()));
    return codes;
}

// Byte sequences, and the characters they are read as: a character's shortest form reads as
// it, and every longest beginning of a sequence that is no such form as one U+FFFD.
const struct {
    const char* name;
    std::string bytes;
    Codes codes;
    // The result IsSafeUtf8 should give for bytes: true only when every sequence was already well
    // formed.
    bool exact;
} kSequences[] = {
    {"ASCII", "a/b.jpg", {'a', '/', 'b', '.', 'j', 'p', 'g'}, true},
    {"two bytes", "\xC3\xA9", {0xE9}, true},
    {"three bytes", "\xE2\x80\xA6", {0x2026}, true},
    {"the last character", "\xF4\x8F\xBF\xBF", {0x10FFFF}, true},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", {kFffd, kFffd, kFffd, kFffd}, false},
    {"beyond U+10FFFF in a name",
     "a\xF4\x90\x80\x80.jpg",
     {'a', kFffd, kFffd, kFffd, kFffd, '.', 'j', 'p', 'g'},
     false},
    {"F5 lead byte", "\xF5\x80\x80\x80", {kFffd, kFffd, kFffd, kFffd}, false},
    {"first surrogate", "\xED\xA0\x80", {kFffd, kFffd, kFffd}, false},
    {"last surrogate", "\xED\xBF\xBF", {kFffd, kFffd, kFffd}, false},
    {"before the surrogates", "\xED\x9F\xBF", {0xD7FF}, true},
    {"overlong slash, two bytes", "\xC0\xAF", {kFffd, kFffd}, false},
    {"overlong slash, three bytes", "\xE0\x80\xAF", {kFffd, kFffd, kFffd}, false},
    {"overlong slash, four bytes", "\xF0\x80\x80\xAF", {kFffd, kFffd, kFffd, kFffd}, false},
    {"overlong NUL", "x\xC0\x80y", {'x', kFffd, kFffd, 'y'}, false},
    {"lone continuation byte", "\x80", {kFffd}, false},
    {"continuation bytes", "a\xBF\xBF", {'a', kFffd, kFffd}, false},
    {"FF", "\xFF", {kFffd}, false},
    {"cut short at the end", "a\xE2\x80", {'a', kFffd}, false},
    {"cut short before ASCII", "\xF0\x9F\x98x", {kFffd, 'x'}, false},
    {"empty", "", {}, true},
};

} // namespace

TEST(OutsideTextTest, ReadsTheShortestFormsAndEveryOtherSequenceAsTheReplacementCharacter) {
    ToolkitAssertsFail assertsFail;
    for (const auto& c : kSequences) {
        SCOPED_TRACE(c.name);
        const wxString text = ReadOutsideText(c.bytes);
        EXPECT_EQ(CodesOf(text), c.codes);
        EXPECT_EQ(IsSafeUtf8(c.bytes), c.exact);
        // Every result of reading passes IsConvertibleText, so reading never produces a character
        // without a UTF-8 form.
        EXPECT_TRUE(IsConvertibleText(text));
        // Back to UTF-8 without an assertion: the same bytes where they were exact.
        const std::string back(text.utf8_str());
        // Exact input must come back byte for byte; any other input must contain the UTF-8 form of
        // U+FFFD, which is EF BF BD.
        if (c.exact)
            EXPECT_EQ(back, c.bytes);
        else
            EXPECT_NE(back.find("\xEF\xBF\xBD"), std::string::npos);
    }
}

// The toolkit's own reader makes characters beyond U+10FFFF and surrogates of such bytes; they
// become U+FFFD, and nothing else changes.
TEST(OutsideTextTest, CharactersWithoutAUtf8FormBecomeTheReplacementCharacter) {
    ToolkitAssertsFail assertsFail;
    const struct {
        Codes codes;
        Codes convertible;
    } cases[] = {
        {{'a', 0x110000, 'b'}, {'a', kFffd, 'b'}},
        {{0xD800}, {kFffd}},
        {{0xDFFF, 0xE000}, {kFffd, 0xE000}},
        {{0x7FFFFFFF}, {kFffd}},
        {{0x10FFFF, 0xD7FF, 0xE9}, {0x10FFFF, 0xD7FF, 0xE9}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        wxString text;
        // The string is built straight from code points, so it can hold values such as 0x110000 or
        // a lone surrogate that no well-formed UTF-8 input yields.
        for (const unsigned code : c.codes)
            text += wxUniChar(code);
        EXPECT_EQ(CodesOf(ConvertibleText(text)), c.convertible);
        // The check is true exactly when conversion changes nothing, as in the last two rows;
        // 0x7FFFFFFF, like any other value with no UTF-8 form, becomes a single U+FFFD.
        EXPECT_EQ(IsConvertibleText(text), c.codes == c.convertible);
        // ConvertibleUtf8 must match encoding the converted string, so both ways give the same
        // bytes.
        EXPECT_EQ(ConvertibleUtf8(text), std::string(ConvertibleText(text).utf8_str()));
    }
}
