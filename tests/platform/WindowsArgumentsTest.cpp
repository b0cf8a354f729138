/*
 * Tests splitting a Windows-style command line into arguments. It also tests quoting a single
 * argument so that splitting returns it unchanged, checked against worked tables and round trips.
 */
#include "platform/WindowsArguments.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

TEST(WindowsArgumentsTest, SplitsByTheBackslashAndQuoteRules) {
    // Blanks and tabs separate arguments only outside quotes, and a quote toggles quoting and is
    // dropped. Backslashes are literal unless a quote follows: 2n of them give n and toggle, while
    // 2n+1 give n and a literal quote. An unclosed quote runs to the end of the line.
    const struct {
        const char* line;
        Arguments arguments;
    } cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  a   b  ", {"a", "b"}},
        {R"("a b" c)", {"a b", "c"}},
        {R"(x"a b"y)", {"xa by"}},
        {R"("")", {""}},
        {R"(a "" b)", {"a", "", "b"}},
        {R"(C:\dir\file.jpg)", {R"(C:\dir\file.jpg)"}},
        {R"("C:\my dir\file.jpg")", {R"(C:\my dir\file.jpg)"}},
        {R"(a\\b)", {R"(a\\b)"}},         // backslashes without a quote stay
        {R"(a\"b)", {R"(a"b)"}},          // 1 = 2*0+1: a literal quote
        {R"(a\\"b c")", {R"(a\b c)"}},    // 2: one backslash, quoting toggles
        {R"(a\\\"b)", {R"(a\"b)"}},       // 3: one backslash and a literal quote
        {R"(a\\\\"b c")", {R"(a\\b c)"}}, // 4: two backslashes, quoting toggles
        {R"("dir\\" next)", {R"(dir\)", "next"}},
        {R"(end\)", {R"(end\)"}},
        {R"("open quote)", {"open quote"}},
        {R"(--crop="0.00;0.00;1.00;1.00" -s "-in 1 -ra 2.5")",
         {"--crop=0.00;0.00;1.00;1.00", "-s", "-in 1 -ra 2.5"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitWindowsArguments(c.line), c.arguments) << c.line;
}

TEST(WindowsArgumentsTest, QuotesSoThatSplittingGivesTheArgumentBack) {
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"plain", R"("plain")"},
        {"", R"("")"},
        {"with blank", R"("with blank")"},
        {R"(C:\dir\file.jpg)", R"("C:\dir\file.jpg")"},
        {R"(say "hi".jpg)", R"("say \"hi\".jpg")"},
        {R"(a\"b)", R"("a\\\"b")"},
        {R"(dir\)", R"("dir\\")"},
        {R"(dir\\)", R"("dir\\\\")"},
        {"tab\there", "\"tab\there\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteWindowsArgument(c.argument), c.quoted) << c.argument;
        EXPECT_EQ(SplitWindowsArguments(QuoteWindowsArgument(c.argument)), Arguments{c.argument})
            << c.argument;
    }
}

TEST(WindowsArgumentsTest, SeveralQuotedArgumentsRoundTripInOneLine) {
    const Arguments arguments = {
        R"(\\server\share\"odd" name\)", "-w", "50%", R"(\")", "", "ü ß.jpg"};
    std::string line;
    for (const std::string& argument : arguments)
        line += QuoteWindowsArgument(argument) + " ";
    EXPECT_EQ(SplitWindowsArguments(line), arguments) << line;
}

} // namespace
