#include "framework/CommandLineArguments.h"
#include "framework/SilentMessageScope.h"

#include "support/ArgumentList.h"
#include "support/ToolkitAssertsFail.h"

#include <gtest/gtest.h>
#include <vector>
#include <wx/cmdline.h>

namespace {

// Long option names start with a letter, a digit, '_', '?' or '-'; "--" alone ends the options.
const struct {
    const char* argument;
    bool nameless;
} kArguments[] = {
    {"--]", true},      {"--]nnn", true}, {"--=1", true}, {"--.", true},  {"-- x", true},
    {"--", false},      {"-", false},     {"", false},    {"-]", false},  {"--a", false},
    {"--7", false},     {"--_", false},   {"--?", false}, {"---", false}, {"x--]", false},
    {"--width", false}, {"-w", false},
};

} // namespace

TEST(CommandLineArgumentsTest, TellsLongOptionsWithoutANameFromEveryOtherArgument) {
    for (const auto& c : kArguments)
        EXPECT_EQ(IsNamelessLongOption(c.argument), c.nameless) << '"' << c.argument << '"';
}

// What the check lets through, the toolkit's parser reads without an assertion, whether it
// knows the option or not.
TEST(CommandLineArgumentsTest, TheParserReadsEveryOtherArgumentWithoutAnAssertion) {
    ToolkitAssertsFail assertsFail;
    for (const auto& c : kArguments) {
        if (c.nameless)
            continue;
        wxCmdLineParser parser;
        parser.AddSwitch("w", "width", "Width");
        parser.AddParam("Anything", wxCMD_LINE_VAL_STRING,
                        wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
        parser.SetCmdLine(wxString("\"") + c.argument + "\"");
        SilentMessageScope silent;
        parser.Parse(false);
    }
}

TEST(CommandLineArgumentsTest, FindsTheFirstNamelessLongOptionBeforeTheEndOfTheOptions) {
    const struct {
        std::vector<const char*> arguments;
        int index;
    } cases[] = {
        {{}, -1},           {{"-in", "2"}, -1},         {{"-in", "2", "--]", "--="}, 2},
        {{"--.", "--"}, 0}, {{"-in", "--", "--]"}, -1}, {{"a", "b", "--", "--]"}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindNamelessLongOption(ArgumentList(c.arguments)), c.index)
            << c.arguments.size() << " arguments";
    }
}
