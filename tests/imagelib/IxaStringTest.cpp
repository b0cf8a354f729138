/*
 * Checks IxaString: capacity growth, copying, construction, assignment and appending, UTF-8
 * encoding, comparison, searching, spans, copying edits, path parts, token splitting and hex
 * output. Most cases are tables whose rows name input and expected text, so a failure shows which
 * row broke, and PrintTo from IxaStringPrinter.h shows the string's text.
 */
#include "imagelib/IxaString.h"

#include "IxaStringPrinter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(IxaStringTest, CapacityGrowsInSteps) {
    IxaString s;
    EXPECT_EQ(s.GetCapacity(), 0);
    EXPECT_STREQ(s.GetText(), "");
    s.Assign(std::string(255, 'x').c_str());
    // 255 characters and the NUL fill 256 bytes exactly; one more character needs 257, and the
    // capacity goes to 512.
    EXPECT_EQ(s.GetCapacity(), 256);
    s.AppendChar('y');
    EXPECT_EQ(s.GetLength(), 256);
    EXPECT_EQ(s.GetCapacity(), 512);
    // The capacity never shrinks.
    s.Assign("a");
    EXPECT_EQ(s.GetCapacity(), 512);
    s.Reserve(0);
    EXPECT_EQ(s.GetCapacity(), 512);
}

TEST(IxaStringTest, CopiesNeverShareText) {
    IxaString a("abc");
    IxaString b(a);
    IxaString c;
    c = a;
    a.Append("def");
    EXPECT_EQ(b, "abc");
    EXPECT_EQ(c, "abc");
    // The texts lie in different buffers, so each copy holds its own text.
    EXPECT_NE(a.GetText(), b.GetText());
    // Self-assignment keeps the text.
    a = a;
    EXPECT_EQ(a, "abcdef");
}

TEST(IxaStringTest, ConstructFromTextAndLength) {
    EXPECT_EQ(IxaString("abcdef", 3), "abc");
    EXPECT_EQ(IxaString("abc", IxaString::kWholeText), "abc");
    // A length past the NUL stops at the NUL.
    EXPECT_EQ(IxaString("ab", 10), "ab");
    EXPECT_EQ(IxaString(nullptr), "");
    EXPECT_EQ(IxaString("abc", 0), "");
}

TEST(IxaStringTest, AssignAndAppend) {
    IxaString s;
    s.Assign(nullptr);
    EXPECT_EQ(s, "");
    s.AssignInt(-305);
    EXPECT_EQ(s, "-305");
    s.AssignInt(INT_MIN);
    // INT_MIN has no positive counterpart in an int, yet it prints in full.
    EXPECT_EQ(s, "-2147483648");
    s.AssignInt(0);
    s.Append(nullptr);
    s.Append("");
    s.AppendChar('x');
    s.AppendInt(12);
    EXPECT_EQ(s, "0x12");
    // The appended text lies inside the string's own buffer: "x12" is added to "0x12".
    s.Append(s.GetText() + 1);
    EXPECT_EQ(s, "0x12x12");
}

TEST(IxaStringTest, AppendUtf8EncodesByHighestBit) {
    struct Case {
        uint32_t codePoint;
        const char* bytes;
        int count;
    };
    // Each added byte raises the limit: 1 byte up to 0x7F, 2 to 0x7FF, 3 to 0xFFFF, 4 to 0x1FFFFF,
    // 5 to 0x3FFFFFF, 6 to 0x7FFFFFFF; AppendUtf8 returns the byte count.
    const Case cases[] = {
        {0x41, "A", 1},
        {0x7F, "\x7F", 1},
        {0x80, "\xC2\x80", 2},
        {0x7FF, "\xDF\xBF", 2},
        {0x800, "\xE0\xA0\x80", 3},
        {0x20AC, "\xE2\x82\xAC", 3},
        {0xFFFF, "\xEF\xBF\xBF", 3},
        {0x10000, "\xF0\x90\x80\x80", 4},
        {0x1FFFFF, "\xF7\xBF\xBF\xBF", 4},
        {0x200000, "\xF8\x88\x80\x80\x80", 5},
        {0x4000000, "\xFC\x84\x80\x80\x80\x80", 6},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF", 6},
    };
    for (const auto& c : cases) {
        IxaString s("<");
        EXPECT_EQ(s.AppendUtf8(c.codePoint), c.count) << std::hex << c.codePoint;
        EXPECT_EQ(s, (std::string("<") + c.bytes).c_str()) << std::hex << c.codePoint;
    }
    IxaString s;
    // 0x80000000 needs 32 bits, more than six bytes carry, so nothing is appended and 0 is
    // returned.
    EXPECT_EQ(s.AppendUtf8(0x80000000u), 0);
    EXPECT_EQ(s, "");
}

TEST(IxaStringTest, ConcatAndComparison) {
    const IxaString s("ab");
    EXPECT_EQ(s + "cd", "abcd");
    EXPECT_EQ(s.Concat(nullptr), "ab");
    EXPECT_EQ("x" + s, "xab");
    // A null left side counts as empty.
    EXPECT_EQ(ConcatCString(nullptr, s), "ab");
    EXPECT_TRUE(s.IsSameAs("ab"));
    EXPECT_FALSE(s.IsSameAs("AB"));
    EXPECT_TRUE(s.IsDifferentFrom("abc"));
    EXPECT_TRUE(IxaString().IsSameAs(nullptr));
    EXPECT_TRUE(s != "a");
}

TEST(IxaStringTest, CompareNoCaseTable) {
    struct Case {
        const char* s;
        const char* arg;
        int expected;
    };
    // Results are -1, 0 or 1; a null argument compares as empty, and a shorter prefix sorts first.
    const Case cases[] = {
        {"abc", "ABC", 0},
        {"abc", "abd", -1},
        {"ABD", "abc", 1},
        {"abc", "", 1},
        {"", "", 0},
        {"", nullptr, 0},
        {"", "a", -1},
        {"ab", "ABC", -1},
        // '[' (0x5B) sorts after 'Z' but before 'z': folding makes it sort before "a".
        {"[", "A", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IxaString(c.s).CompareNoCase(c.arg), c.expected) << c.s << " vs " << c.arg;
    }
}

TEST(IxaStringTest, CharAtCountsNegativeFromTheEnd) {
    const IxaString s("abc");
    // A negative index counts back from the end, so -1 is 'c' and -3 is 'a'; any index outside the
    // text points at a NUL.
    EXPECT_EQ(*s.CharAt(-1), 'c');
    EXPECT_EQ(*s.CharAt(0), 'a');
    EXPECT_EQ(*s.CharAt(-3), 'a');
    EXPECT_EQ(*s.CharAt(3), '\0');
    EXPECT_EQ(*s.CharAt(7), '\0');
    EXPECT_EQ(*s.CharAt(-9), '\0');
}

TEST(IxaStringTest, FindTable) {
    struct Case {
        const char* s;
        const char* wanted;
        int start;
        bool exact;
        int expected;
    };
    // A start of -5 on the 6-character "abcabc" begins at 1; an empty wanted text and a start at
    // or past the end find nothing; exact false ignores case.
    const Case cases[] = {
        {"abc", "B", 0, false, 1},     {"abc", "B", 0, true, -1}, {"abcabc", "bc", 2, true, 4},
        {"abcabc", "bc", -5, true, 1}, {"abc", "", 0, true, -1},  {"", "a", 0, true, -1},
        {"abc", "abcd", 0, true, -1},  {"abc", "c", 3, true, -1}, {"abc", "c", 99, true, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IxaString(c.s).Find(c.wanted, c.start, c.exact), c.expected)
            << c.s << " / " << c.wanted << " from " << c.start;
    }
}

TEST(IxaStringTest, FindCharContainsCharMatchesAt) {
    const IxaString s("hello");
    EXPECT_EQ(s.FindChar('l'), 2);
    EXPECT_EQ(s.FindChar('l', 3), 3);
    EXPECT_EQ(s.FindChar('l', 4), -1);
    // The terminating NUL is found at the length, 5, but ContainsChar does not count it.
    EXPECT_EQ(s.FindChar('\0'), 5);
    EXPECT_TRUE(s.ContainsChar('o'));
    EXPECT_FALSE(s.ContainsChar('z'));
    EXPECT_FALSE(s.ContainsChar('\0'));
    EXPECT_TRUE(s.MatchesAt("LL", 2, false));
    EXPECT_FALSE(s.MatchesAt("LL", 2, true));
    // "lo!" would run past the end of "hello", so it does not match.
    EXPECT_FALSE(s.MatchesAt("lo!", 3, true));
    EXPECT_FALSE(s.MatchesAt("h", -1, true));
}

TEST(IxaStringTest, Spans) {
    const IxaString s("  \tab \t");
    // Counts characters in the set from the start position: two blanks and a tab make 3, and a
    // start past the end gives 0.
    EXPECT_EQ(s.SpanIncluding(" \t", 0), 3);
    EXPECT_EQ(s.SpanIncluding(" \t", 3), 0);
    EXPECT_EQ(s.SpanIncluding("ab", 3), 2);
    EXPECT_EQ(s.SpanIncluding("ab", 40), 0);
    // Only the trailing blank and tab count; an all-blank string spans its whole length.
    EXPECT_EQ(s.SpanFromEnd(" \t"), 2);
    EXPECT_EQ(IxaString("   ").SpanFromEnd(" "), 3);
}

struct CopyCase {
    IxaString actual;
    const char* expected;
    const char* what;
};

TEST(IxaStringTest, CopyingOperationsTable) {
    const IxaString abc("abcdef");
    // abc is const, so each of its operations returns a new string and every row starts from
    // "abcdef". Mid(-2, 4) covers positions -2 to 1 and keeps "ab"; Mid(INT_MIN, INT_MAX) ends at
    // -1 and is empty; PadLeft repeats its fill from its first character, "ababa" before "x", and
    // with cut true keeps the rightmost characters; Replace works left to right on non-overlapping
    // matches and does not rescan its own output.
    const CopyCase cases[] = {
        {IxaString("aBc-Zz").Upper(), "ABC-ZZ", "Upper"},
        {IxaString("aBc-Zz\xC3\x89").Lower(), "abc-zz\xC3\x89", "Lower keeps non-ASCII"},
        {abc.Left(2), "ab", "Left"},
        {abc.Left(0), "", "Left 0"},
        {abc.Left(-3), "", "Left negative"},
        {abc.Left(99), "abcdef", "Left all"},
        {abc.Right(2), "ef", "Right"},
        {abc.Right(-1), "", "Right negative"},
        {abc.Right(6), "abcdef", "Right all"},
        {abc.Mid(2, 3), "cde", "Mid"},
        {abc.Mid(-2, 4), "ab", "Mid negative start"},
        {abc.Mid(4, 10), "ef", "Mid clipped"},
        {abc.Mid(6, 1), "", "Mid at end"},
        {abc.Mid(1, INT_MAX), "bcdef", "Mid huge count"},
        {abc.Mid(INT_MIN, INT_MAX), "", "Mid extreme start"},
        {abc.DropLeft(2), "cdef", "DropLeft"},
        {abc.DropLeft(9), "", "DropLeft all"},
        {abc.DropRight(2), "abcd", "DropRight"},
        {abc.DropRight(-2), "abcdef", "DropRight negative"},
        {abc.Reversed(), "fedcba", "Reversed"},
        {IxaString("7").PadLeft("0", 4), "0007", "PadLeft"},
        {IxaString("12345").PadLeft("0", 2, true), "45", "PadLeft cut"},
        {IxaString("12345").PadLeft("0", 2, false), "12345", "PadLeft no cut"},
        {IxaString("x").PadLeft("ab", 6), "ababax", "PadLeft cycles the fill"},
        {IxaString("x").PadLeft("", 6), "x", "PadLeft empty fill"},
        {IxaString(" \t a b\t ").TrimLeft(), "a b\t ", "TrimLeft"},
        {IxaString(" \t a b\t ").TrimRight(), " \t a b", "TrimRight"},
        {IxaString(" \t a b\t ").Trim(), "a b", "Trim"},
        {IxaString("\r\n").Trim(), "\r\n", "Trim only blanks and tabs"},
        {IxaString("xxaxx").TrimLeftChars("x"), "axx", "TrimLeftChars"},
        {IxaString("xyaxy").TrimRightChars("yx"), "xya", "TrimRightChars"},
        {IxaString("aaaa").Replace("aa", "b"), "bb", "Replace non-overlapping"},
        {IxaString("aaa").Replace("aa", "b"), "ba", "Replace left to right"},
        {IxaString("Cat cat").Replace("CAT", "dog", false), "dog dog", "Replace ignoring case"},
        {IxaString("Cat cat").Replace("CAT", "dog", true), "Cat cat", "Replace exact"},
        {IxaString("abc").Replace("", "x"), "abc", "Replace empty old"},
        {IxaString("a.b.c").Replace(".", nullptr), "abc", "Replace with nothing"},
        {IxaString("ab").Replace("b", "bb"), "abb", "Replace with a text holding old"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.what;
    }
}

TEST(IxaStringTest, PathParts) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* withSeparator;
        const char* withoutSeparator;
    };
    // The separator is '/': WithoutTrailingSeparator removes just one, so "dir//" keeps "dir/" and
    // "/" becomes empty, while WithTrailingSeparator adds one only when it is missing, so ""
    // becomes "/".
    const Case cases[] = {
        {"/home/u/a.jpg", "/home/u/", "a.jpg", "/home/u/a.jpg/", "/home/u/a.jpg"},
        {"/home/u/", "/home/u/", "", "/home/u/", "/home/u"},
        {"a.jpg", "", "a.jpg", "a.jpg/", "a.jpg"},
        {"/", "/", "", "/", ""},
        {"", "", "", "/", ""},
        {"dir//", "dir//", "", "dir//", "dir/"},
    };
    for (const auto& c : cases) {
        const IxaString path(c.path);
        EXPECT_EQ(path.GetDirPart(), c.dir) << c.path;
        EXPECT_EQ(path.GetNamePart(), c.name) << c.path;
        EXPECT_EQ(path.WithTrailingSeparator(), c.withSeparator) << c.path;
        EXPECT_EQ(path.WithoutTrailingSeparator(), c.withoutSeparator) << c.path;
    }
}

TEST(IxaStringTest, SplitOffTokenTable) {
    struct Case {
        const char* text;
        const char* separators;
        const char* quotes;
        int flags;
        const char* result;
        const char* kept;
    };
    // Without kSplitReturnsBefore the text after the first separator is returned and the part
    // before it kept; with it the other way round.
    const int before = IxaString::kSplitReturnsBefore;
    const int doubled = IxaString::kSplitDoubledIsLiteral;
    // Quotes come as opener and closer pairs, and a separator inside them does not split; pairs
    // nest, and an unclosed one means no split, returning "" with the text unchanged, as does
    // having no separator. With kSplitDoubledIsLiteral a doubled separator stands for one
    // character, so "a,,b,c" returns "a,b"; a null quote list acts as none.
    const Case cases[] = {
        {"a,b,c", ",", "", 0, "b,c", "a"},
        {"a,b,c", ",", "", before, "a", "b,c"},
        {"abc", ",", "", before, "", "abc"},
        {"a;b,c", ",;", "", before, "a", "b,c"},
        {"\"a,b\",c", ",", "\"\"", before, "\"a,b\"", "c"},
        {"(a,(b,c)),d", ",", "()", before, "(a,(b,c))", "d"},
        {"(a,(b,c),d", ",", "()", before, "", "(a,(b,c),d"},
        // Inside a part only its own partner counts: the quote opened after "]" never closes.
        {"[x,\"y]\",z", ",", "[]\"\"", before, "", "[x,\"y]\",z"},
        {"[\"a,b\"],c", ",", "[]\"\"", before, "[\"a,b\"]", "c"},
        {"a,,b,c", ",", "", before | doubled, "a,b", "c"},
        {"a,,b", ",", "", before | doubled, "", "a,,b"},
        {"a,,b", ",", "", before, "a", ",b"},
        {"", ",", "", before, "", ""},
        {",x", ",", nullptr, before, "", "x"},
    };
    for (const auto& c : cases) {
        IxaString s(c.text);
        EXPECT_EQ(s.SplitOffToken(c.separators, c.quotes, c.flags), c.result) << c.text;
        EXPECT_EQ(s, c.kept) << c.text;
    }
}

TEST(IxaStringTest, HexString) {
    struct Case {
        uint64_t value;
        bool upper;
        const char* expected;
    };
    // Output has no leading zeros, so 0 is "0" and 0x100 is "100".
    const Case cases[] = {{0, true, "0"},
                          {0xABCDEF, true, "ABCDEF"},
                          {0xABCDEF, false, "abcdef"},
                          {0x100, true, "100"},
                          {0xFFFFFFFFFFFFFFFFull, true, "FFFFFFFFFFFFFFFF"}};
    for (const auto& c : cases) {
        EXPECT_EQ(HexString(c.value, c.upper), c.expected) << c.expected;
    }
}

} // namespace
