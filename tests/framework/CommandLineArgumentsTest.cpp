#include "framework/CommandLineArguments.h"
#include "framework/SilentMessageScope.h"

#include "support/HostileArguments.h"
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

// The parser tries every beginning of a short option's letters, longest first; our longest
// name with a value run into it has far fewer than 64.
TEST(CommandLineArgumentsTest, TellsShortOptionsWhoseLettersRunOnTooLong) {
    const struct {
        std::string argument;
        bool overlong;
    } cases[] = {
        {"-" + std::string(64, 'z'), false},
        {"-" + std::string(65, 'z'), true},
        {"-w" + std::string(63, '7'), false},
        {"-w" + std::string(64, '7'), true},
        {"-" + std::string(65, '_'), true},
        {"-" + std::string(65, '?'), true},
        {"-" + std::string(32, 'z') + "." + std::string(40, 'z'), false},
        {"-printw10.5cm", false},
        {"-owowow", false},
        {"--" + std::string(100, 'z'), false},
        {"-" + std::string(100, '-'), false},
        {"-" + std::string(100, '.'), false},
        {"x" + std::string(100, 'z'), false},
        {"-", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOverlongShortOption(c.argument), c.overlong) << '"' << c.argument << '"';
}

// A "--" ends the options only where the parser does not take it as an option's value, which
// depends on the parser's options; so every argument counts, also after a "--".
TEST(CommandLineArgumentsTest, FindsTheFirstNamelessLongOptionWhereverItStands) {
    const struct {
        ArgumentTexts arguments;
        int index;
    } cases[] = {
        {{}, -1},
        {{"-in", "2"}, -1},
        {{"-in", "2", "--]", "--="}, 2},
        {{"--.", "--"}, 0},
        {{"-in", "--", "--]"}, 2},
        {{"a", "b", "--", "--]"}, 3},
        {{"-o", "--", "--", "--."}, 3},
        {{"-o", "--", "-w", "10"}, -1},
        {{"-o", "x", "-" + std::string(65, 'w'), "--]"}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindUnreadableArgument(ToArguments(c.arguments)), c.index)
            << c.arguments.size() << " arguments";
    }
}

// Whatever argument list the check lets through, the parser reads without an assertion: with
// an option that takes a value, a switch that runs together with it, and parameters after a
// "--".
TEST(CommandLineArgumentsTest, TheParserReadsEveryListTheCheckLetsThroughWithoutAnAssertion) {
    ToolkitAssertsFail assertsFail;
    for (const ArgumentTexts& texts : HostileArgumentLists("o", "output", "ow")) {
        const wxArrayString arguments = ToArguments(texts);
        if (FindUnreadableArgument(arguments) >= 0)
            continue;
        wxCmdLineParser parser;
        parser.AddOption("o", "output", "Output", wxCMD_LINE_VAL_STRING);
        parser.AddSwitch("ow", "overwrite", "Overwrite");
        parser.AddParam("Anything", wxCMD_LINE_VAL_STRING,
                        wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
        SetParserArguments(parser, arguments);
        SilentMessageScope silent;
        parser.Parse(false);
    }
}
