/*
 * Tests how the start mode is read from the command line and how it is named. FindStartModeSwitch
 * yields normal or batch, or -1 when neither switch comes before the parse stops. FindStartFile
 * accepts only a lone argument naming an existing file. The stored mode, the mode names and the
 * logo text are checked directly. Some tests swap in a recording message output and put the
 * previous one back, so anything the parser would print is caught.
 */
#include "app/StartMode.h"

#include "support/ArgumentList.h"
#include "support/ErrorRecorder.h"
#include "support/HostileArguments.h"
#include "support/TempFolder.h"
#include "support/ToolkitAssertsFail.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/msgout.h>

namespace {

// Notes whatever the parser would print.
class RecordingOutput : public wxMessageOutput {
public:
    wxString written;

protected:
    void Output(const wxString& text) override { written += text; }
};

struct SwitchCase {
    std::vector<const char*> arguments;
    int expectedMode;
};

class StartModeSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

} // namespace

TEST_P(StartModeSwitchTest, SelectsTheFirstOfNormalAndBatchAndIgnoresTheRest) {
    EXPECT_EQ(FindStartModeSwitch(ArgumentList(GetParam().arguments)), GetParam().expectedMode);
}

// When both switches appear, normal wins: {--batch, --normal} gives normal. A switch still counts
// when an unknown argument or a stray word follows it, as {--batch, --unknown} gives batch.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StartModeSwitchTest,
    ::testing::Values(SwitchCase{{}, -1}, SwitchCase{{"-nor"}, kStartModeNormal},
                      SwitchCase{{"--normal"}, kStartModeNormal},
                      SwitchCase{{"-batch"}, kStartModeBatch},
                      SwitchCase{{"--batch"}, kStartModeBatch}, SwitchCase{{"--wizard"}, -1},
                      SwitchCase{{"-wiz", "-exp", "-cmd"}, -1},
                      SwitchCase{{"--export", "--cmdline"}, -1},
                      SwitchCase{{"--batch", "--normal"}, kStartModeNormal},
                      SwitchCase{{"--batch", "--unknown"}, kStartModeBatch},
                      SwitchCase{{"-nor", "stray"}, kStartModeNormal},
                      // The parse ends at the first argument it cannot place.
                      SwitchCase{{"--unknown", "--batch"}, -1}, SwitchCase{{"--noversion"}, -1},
                      SwitchCase{{"no-such-photo.jpg"}, -1}));

TEST(StartModeTest, UnknownSwitchesPrintAndLogNothing) {
    RecordingOutput output;
    // Set returns the output it replaces, which is put back before the expectations so that the
    // global never points at this local once the test ends.
    wxMessageOutput* previous = wxMessageOutput::Set(&output);
    ErrorRecorder recorder;
    FindStartModeSwitch(ArgumentList({"--bogus", "-x", "value", "--help"}));
    wxMessageOutput::Set(previous);
    EXPECT_TRUE(output.written.empty()) << output.written;
    EXPECT_TRUE(recorder.errors.empty());
}

// "--" and a character no option name starts with made the toolkit's parser assert; it
// ends the parse like any argument the parser cannot place.
TEST(StartModeTest, ALongOptionWithoutANameEndsTheParseWithoutAnAssertion) {
    ToolkitAssertsFail assertsFail;
    // "--]" after --batch leaves batch in force, and before it nothing is found. "--." between
    // -nor and --batch stops the parse before --batch, so normal stands.
    EXPECT_EQ(FindStartModeSwitch(ArgumentList({"--batch", "--]"})), kStartModeBatch);
    EXPECT_EQ(FindStartModeSwitch(ArgumentList({"--]", "--batch"})), -1);
    EXPECT_EQ(FindStartModeSwitch(ArgumentList({"-nor", "--.", "--batch"})), kStartModeNormal);
}

// The program's own arguments: no shape of argument list sets off an assertion of the
// parser, and the switches before an argument it cannot read still count.
TEST(StartModeTest, NoArgumentListSetsOffAnAssertionOfTheParser) {
    ToolkitAssertsFail assertsFail;
    RecordingOutput output;
    wxMessageOutput* previous = wxMessageOutput::Set(&output);
    // Only the absence of printed output and of assertions is checked for these lists, not the
    // mode each one yields.
    for (const ArgumentTexts& texts : HostileArgumentLists("batch", "batch", "nor"))
        FindStartModeSwitch(ToArguments(texts));
    wxMessageOutput::Set(previous);
    EXPECT_TRUE(output.written.empty()) << output.written;
    // After "--", "--." is an argument the parser cannot place, yet the -batch before it still
    // counts.
    EXPECT_EQ(FindStartModeSwitch(ArgumentList({"-batch", "--", "--."})), kStartModeBatch);
    // An unknown short option of 100 letters after -nor leaves normal in force.
    EXPECT_EQ(FindStartModeSwitch(ToArguments({"-nor", "-" + std::string(100, 'z')})),
              kStartModeNormal);
}

TEST(StartModeTest, NamesTheTwoModesAndTheCurrentOne) {
    EXPECT_EQ(GetStartModeName(kStartModeNormal), "normal");
    EXPECT_EQ(GetStartModeName(kStartModeBatch), "batch");
    // Values outside the two modes name nothing, whether above or below them.
    EXPECT_EQ(GetStartModeName(3), "");
    EXPECT_EQ(GetStartModeName(-1), "");

    // Expects normal as the stored mode at the start, and stores normal again at the end so later
    // tests find it.
    EXPECT_EQ(GetStartMode(), kStartModeNormal);
    StoreStartMode(kStartModeBatch);
    // kCurrentStartMode names whatever StoreStartMode last stored.
    EXPECT_EQ(GetStartModeName(kCurrentStartMode), "batch");
    StoreStartMode(kStartModeNormal);
    EXPECT_EQ(GetStartModeName(kCurrentStartMode), "normal");
}

TEST(StartModeTest, OnlyALoneArgumentNamingAnExistingFileIsTheStartFile) {
    TempFolder folder;
    const std::string photo = folder.Path() + "/photo.jpg";
    // The content is never read: only the file's existence matters.
    std::ofstream(photo) << "not read";
    const wxString path = wxString::FromUTF8(photo.c_str());

    EXPECT_EQ(FindStartFile(ArgumentList({photo.c_str()})), path);
    EXPECT_EQ(FindStartFile(ArgumentList({})), "");
    // A second argument, a missing file and a folder each give an empty path.
    EXPECT_EQ(FindStartFile(ArgumentList({photo.c_str(), "-nor"})), "");
    EXPECT_EQ(FindStartFile(ArgumentList({(folder.Path() + "/missing.jpg").c_str()})), "");
    EXPECT_EQ(FindStartFile(ArgumentList({folder.Path().c_str()})), "");
}

TEST(StartModeTest, TheLogoNamesApplicationVersionAndBuildDate) {
    // The logo is the name and version on one line, followed by a build date line.
    EXPECT_EQ(BuildLogo("Ampliform Pro 2", "2.3.4"),
              "Ampliform Pro 2 2.3.4\nBuild date: Jun 13 2008");
}
