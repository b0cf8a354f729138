/*
 * Checks that CreateMainToolBar puts a toolbar on the frame holding the program's tools in a fixed
 * order, at each icon size. Each test runs in a shown frame under a display session started with
 * the test app. kTools is the expected toolbar at its positions, with separators checked only as
 * separators. A print tool is looked for only when the print application's configuration names an
 * installation folder, and then it sits right after Save.
 */
#include "app/MainToolBar.h"

#include "app/MainMenuIds.h"
#include "framework/Config.h"
#include "framework/EmbeddedImages.h"
#include "framework/TestImageApp.h"
#include "framework/qlToolBar.h"
#include "support/DialogExpectations.h"
#include "support/DisplaySession.h"
#include "support/ScopedEnvironment.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

// Stands for the program's print application: only its installation folder is looked at.
constexpr const char* kPrintApplicationKey = "Tarnwick Print Studio";

// One toolbar position. The help text is compared as it stands, so an empty string expects a tool
// with no short help.
struct ExpectedTool {
    int id; // wxID_SEPARATOR for a separator
    const char* label;
    const char* help;
};

// The rows are in toolbar order, and position i must match row i. A new tool therefore needs its
// row at the same place. Without the print application the toolbar holds exactly these eleven
// entries.
const ExpectedTool kTools[] = {
    {wxID_OPEN, "Open", "Opens an image for resizing"},
    {wxID_SAVEAS, "Save", "Resizes and saves the image"},
    {wxID_SEPARATOR, "", ""},
    {6276, "New Batch", "Creates a new batch"},
    {wxID_SEPARATOR, "", ""},
    {6298, "Preview", ""},
    {wxID_PREFERENCES, "Preferences", ""},
    {wxID_SEPARATOR, "", ""},
    {wxID_HELP, "Help", "Displays the help file"},
    {wxID_SEPARATOR, "", ""},
    {wxID_ABOUT, "About", "Displays the program information and copyright"},
};

class MainToolBarTest : public ::testing::Test {
protected:
    // The display check comes first, so a test without a display stops before any frame is made.
    // TearDown then deletes a null pointer, which does nothing.
    void SetUp() override {
        ASSERT_TRUE(display.Started()) << "no display: run the tests under xvfb-run";
        frame = new wxFrame(nullptr, wxID_ANY, "toolbar");
        frame->Show();
    }
    void TearDown() override { delete frame; }

    // The ASSERT ends only this helper when the write fails. The calling test goes on and then
    // fails on its own checks.
    void InstallPrintApplication() {
        ASSERT_TRUE(CreateConfig(kPrintApplicationKey, false)
                        ->Write("InstallationDir", wxString(installation.Path())));
    }

    TemporaryConfigFolders folders;
    TempFolder installation;
    // Members are built in declaration order, so the app exists before the display session that is
    // made from it.
    TestImageApp* app = new TestImageApp;
    DisplaySession display{"test_app", app};
    ToolkitAssertsFail asserts;
    wxFrame* frame = nullptr;
};

} // namespace

// The frame is reused for all three sizes, so each toolbar is taken off the frame and deleted
// before the next one is made.
TEST_F(MainToolBarTest, HoldsTheProgramsToolsInOrderAtEachSize) {
    for (const int size : {16, 32, 64}) {
        qlToolBar* toolBar = CreateMainToolBar(*frame, size, *app);
        ASSERT_EQ(frame->GetToolBar(), toolBar) << size;
        ASSERT_EQ(toolBar->GetToolsCount(), std::size(kTools)) << size;
        for (size_t i = 0; i < std::size(kTools); ++i) {
            const ExpectedTool& expected = kTools[i];
            const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i));
            if (expected.id == wxID_SEPARATOR) {
                EXPECT_TRUE(tool->IsSeparator()) << size << " " << i;
                continue;
            }
            EXPECT_EQ(tool->GetId(), expected.id) << expected.label;
            EXPECT_EQ(tool->GetLabel(), expected.label);
            EXPECT_EQ(tool->GetShortHelp(), expected.help) << expected.label;
            // The icons are square at the requested size: with 32, every tool's bitmap is 32 by
            // 32.
            EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(size, size)) << expected.label;
            EXPECT_TRUE(tool->GetDisabledBitmap().IsOk()) << expected.label;
        }
        // Labels under the icons only where there is room for them.
        EXPECT_EQ(toolBar->HasFlag(wxTB_TEXT), size > 16) << size;
        // As the frame does when the user picks another size.
        frame->SetToolBar(nullptr);
        // The frame lets go of the toolbar first, so it never points at a deleted one.
        delete toolBar;
    }
}

// The 720 by 160 frame gives the 32-pixel toolbar room for its labels. The size event lays the
// toolbar out before the screenshot and the size checks.
TEST_F(MainToolBarTest, ShowsEachToolWithItsImageAndLabel) {
    frame->SetSize(wxSize(720, 160));
    CreateMainToolBar(*frame, 32, *app);
    frame->SendSizeEvent();
    SaveWindowScreenshot(frame, "main-toolbar");
    const wxToolBar* toolBar = frame->GetToolBar();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_TRUE(toolBar->IsShown());
    EXPECT_GE(toolBar->GetSize().GetHeight(), 32);
}

// Looks up the id 6303 and expects to find no tool with it.
TEST_F(MainToolBarTest, NoToolOffersTheMakersOtherApplications) {
    const qlToolBar* toolBar = CreateMainToolBar(*frame, 32, *app);
    EXPECT_EQ(toolBar->FindById(6303), nullptr);
}

// Print takes position 2, after Open at 0 and Save at 1, and pushes the first separator to 3, for
// twelve tools. Rebuilt at 16, the toolbar must again hold twelve tools, not thirteen.
TEST_F(MainToolBarTest, WithThePrintApplicationThePrintToolFollowsSave) {
    InstallPrintApplication();
    qlToolBar* toolBar = CreateMainToolBar(*frame, 32, *app);
    ASSERT_EQ(toolBar->GetToolsCount(), std::size(kTools) + 1);
    EXPECT_EQ(toolBar->GetToolPos(wxID_PRINT), 2);
    EXPECT_EQ(toolBar->FindById(wxID_PRINT)->GetLabel(), "Print");

    // A toolbar made again for another size gets its own print tool, once.
    frame->SetToolBar(nullptr);
    delete toolBar;
    toolBar = CreateMainToolBar(*frame, 16, *app);
    EXPECT_EQ(toolBar->GetToolPos(wxID_PRINT), 2);
    EXPECT_EQ(toolBar->GetToolsCount(), std::size(kTools) + 1);
}
