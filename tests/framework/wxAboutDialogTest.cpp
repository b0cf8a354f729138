/*
 * Tests the About box: the HTML text BuildAboutPage writes, the dialog that shows it with a
 * picture served from the in-memory file system, how clicked links are handed to an external
 * program, how the box fits on screen, and how ShowAbout removes the picture afterwards. The
 * fixture holds temporary config folders, a display session for a test application, and an object
 * that turns toolkit asserts into test failures. A test runs only when the display session
 * started. The link test swaps the program launcher for a recorder and puts the old one back.
 */
#include "framework/wxAboutDialog.h"
#include "TestImageApp.h"
#include "platform/ProgramLauncher.h"
#include "support/DialogExpectations.h"
#include "support/DisplaySession.h"
#include "support/LayoutCheck.h"
#include "support/ScopedEnvironment.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/display.h>
#include <wx/filesys.h>

namespace {

class wxAboutDialogTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the config folders exist before the application
    // and the display session that uses it.
    TemporaryConfigFolders folders;
    TestImageApp* app = new TestImageApp;
    DisplaySession display{"wxAboutDialogTest", app};
    ToolkitAssertsFail asserts;

    // A failed start stops the test before its body runs.
    void SetUp() override { ASSERT_TRUE(display.Started()); }
};

TEST_F(wxAboutDialogTest, ThePageHoldsTheProductTheCreditsAndEscapedLinks) {
    // The flags choose which extra notices appear; the colour becomes the body background in hex,
    // 0, 128, 255 giving #0080ff.
    const wxString page =
        BuildAboutPage("Tarnwick Ampliform Pro 2", "2.3.4", kAboutJpegNotice | kAboutTiffNotice,
                       wxColour(0, 128, 255));
    EXPECT_TRUE(page.StartsWith("<html><head>")) << page;
    EXPECT_NE(page.Find("<body bgcolor=\"#0080ff\">"), wxNOT_FOUND);
    // The picture is named by its memory: file system path, so it must be registered there before
    // the page is shown.
    EXPECT_NE(page.Find("src=\"memory:about.png\""), wxNOT_FOUND);
    EXPECT_NE(page.Find("<center><b>Tarnwick Ampliform Pro 2 2.3.4</b></center>"), wxNOT_FOUND);
    EXPECT_NE(page.Find("<td>Release date:</td><td>16 June 2008</td>"), wxNOT_FOUND);
    EXPECT_NE(page.Find(">Visit Website</a>"), wxNOT_FOUND);
    EXPECT_NE(page.Find(">Get Support</a>"), wxNOT_FOUND);
    EXPECT_NE(page.Find("Independent JPEG Group"), wxNOT_FOUND);
    EXPECT_NE(page.Find("Sam Leffler<br>Copyright (c) 1991-1997 Silicon Graphics"), wxNOT_FOUND);
    for (const char* library : {"libjpeg-turbo", "libpng", "zlib", "Little CMS 2", "Exiv2"})
        EXPECT_NE(page.Find(library), wxNOT_FOUND) << library;
    // In links the l of the query name is written as %6C, so an HTML reader cannot take "&lang"
    // for the character entity of that name.
    EXPECT_EQ(page.Find("&lang="), wxNOT_FOUND);
    EXPECT_NE(page.Find("&%6Cang="), wxNOT_FOUND);
    EXPECT_TRUE(page.EndsWith("</body></html>"));

    // With no notice flags and an empty version, neither extra notice appears, and 240, 240, 240
    // becomes #f0f0f0.
    const wxString plain = BuildAboutPage("X", "", 0, wxColour(240, 240, 240));
    EXPECT_NE(plain.Find("#f0f0f0"), wxNOT_FOUND);
    EXPECT_EQ(plain.Find("Independent JPEG Group"), wxNOT_FOUND);
    EXPECT_EQ(plain.Find("LibTIFF"), wxNOT_FOUND);
}

TEST_F(wxAboutDialogTest, TheBoxShowsThePageAndItsLinksGoToTheBrowser) {
    std::vector<std::vector<std::string>> launched;
    // The recorder accepts every launch and keeps its arguments; the launcher it replaces is
    // returned so it can be put back later.
    const ProgramLauncher previous = SetProgramLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    {
        // The scope keeps the about picture in the memory file system while the dialog lives
        // inside this block.
        const AboutImageScope image;
        // The file is opened only to prove it exists; unique_ptr deletes it at the end of the
        // block.
        const std::unique_ptr<wxFSFile> picture(wxFileSystem().OpenFile("memory:about.png"));
        EXPECT_NE(picture, nullptr);
        wxAboutDialog dialog(nullptr, "Tarnwick Ampliform Pro 2", "2.3.4", 3);
        EXPECT_EQ(dialog.GetTitle(), "About Tarnwick Ampliform Pro 2 2.3.4");
        EXPECT_EQ(dialog.GetName(), "dialog");
        EXPECT_EQ(dialog.GetHtmlWindow()->GetName(), "htmlWindow");
        EXPECT_NE(dialog.GetHtmlWindow()->ToText().Find("Release date:"), wxNOT_FOUND);
        MyHtmlWindow* html = dialog.GetHtmlWindow();
        // Of the two links only the web address reaches the launcher, and it arrives unchanged;
        // the local file link is never launched.
        html->OnLinkClicked(wxHtmlLinkInfo("https://example.test/support?a=1&lang=de_DE"));
        html->OnLinkClicked(wxHtmlLinkInfo("file:///etc/passwd"));
    }
    ASSERT_EQ(launched.size(), 1u);
    // The address is the last argument passed to the launcher.
    EXPECT_EQ(launched[0].back(), "https://example.test/support?a=1&lang=de_DE");
    SetProgramLauncher(previous);
}

TEST_F(wxAboutDialogTest, TheBoxShowsItsWholePageAndTitleWithinTheScreen) {
    const AboutImageScope image;
    wxAboutDialog dialog(nullptr, "Tarnwick Ampliform Pro 2", "2.3.4",
                         kAboutJpegNotice | kAboutTiffNotice);
    // The box has to be shown and placed by the window manager before its sizes mean anything.
    dialog.Show();
    ASSERT_TRUE(AwaitPlacement(&dialog));
    SaveWindowScreenshot(&dialog, "about-box");

    // Everything of the page, down to the last library's notice, shows without scrolling.
    MyHtmlWindow* html = dialog.GetHtmlWindow();
    const wxSize shown = html->GetClientSize();
    // A virtual size within the client size means neither scroll bar is needed.
    EXPECT_LE(html->GetVirtualSize().GetHeight(), shown.GetHeight());
    EXPECT_LE(html->GetVirtualSize().GetWidth(), shown.GetWidth());
    EXPECT_LE(html->GetInternalRepresentation()->GetHeight(), shown.GetHeight());
    EXPECT_EQ(FindLayoutFaults(&dialog), std::vector<std::string>());

    // The window manager writes the title in a bold face beside the close button and the
    // icon, each about a line high.
    const wxFont bold = dialog.GetFont().Bold();
    int titleWidth = 0;
    int lineHeight = 0;
    dialog.GetTextExtent(dialog.GetTitle(), &titleWidth, &lineHeight, nullptr, nullptr, &bold);
    EXPECT_GE(dialog.GetSize().GetWidth(), titleWidth + 2 * lineHeight);

    // The client area leaves out desktop panels; the whole outer frame must lie inside it.
    const wxRect screen = wxDisplay(static_cast<const wxWindow*>(&dialog)).GetClientArea();
    EXPECT_TRUE(screen.Contains(OuterScreenRect(&dialog)))
        << OuterScreenRect(&dialog).GetWidth() << "x" << OuterScreenRect(&dialog).GetHeight();
    dialog.Hide();
}

TEST_F(wxAboutDialogTest, ShowAboutRunsTheBoxAndTakesTheImageAwayAfterwards) {
    // The expectation closes the modal box with Cancel as soon as it appears.
    wxTEST_DIALOG(app->ShowAbout(nullptr, "Tarnwick Ampliform Pro 2", "2.3.4", 3),
                  wxExpectDismissableModal<wxAboutDialog>(wxID_CANCEL));
    // wxLogNull silences the error the failed open would log.
    wxLogNull quiet;
    wxFSFile* file = wxFileSystem().OpenFile("memory:about.png");
    // Once ShowAbout has returned, the picture is gone from the memory file system.
    EXPECT_EQ(file, nullptr);
    delete file;
}

} // namespace
