/*
 * Drives ShowInExplorer and OpenWithShell against the recording launcher from
 * RecordingLauncherTest, whose waited and launched lists receive the commands. Showing a file asks
 * the file manager over gdbus with ShowItems and an escaped file address. If that fails, it falls
 * back to opening the folder with xdg-open. OpenWithShell hands web and mail addresses and
 * existing files to xdg-open, which ends up in launched.
 */
#include "framework/DesktopShell.h"

#include "support/RecordingLauncherTest.h"
#include "support/ScopedEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Command = std::vector<std::string>;

class DesktopShellTest : public RecordingLauncherTest {
protected:
    TempFolder folder;
};

TEST_F(DesktopShellTest, ShowItemsGetsTheNormalisedFileAsOneEscapedAddress) {
    std::filesystem::create_directories(folder / "sub");
    // The sub/.. step must be folded away, and the apostrophe, the spaces and ü must be
    // percent-escaped byte by byte in UTF-8, as the expected address shows.
    ShowInExplorer(wxString::FromUTF8(folder / "sub/../it's a ü.jpg"));
    ASSERT_EQ(waited.size(), 1u);
    const Command& call = waited[0];
    ASSERT_GE(call.size(), 2u);
    EXPECT_EQ(call[0], "gdbus");
    EXPECT_NE(std::find(call.begin(), call.end(), "org.freedesktop.FileManager1.ShowItems"),
              call.end());
    const std::string expected = "['file://" + folder.Path() + "/it%27s%20a%20%C3%BC.jpg']";
    EXPECT_NE(std::find(call.begin(), call.end(), expected), call.end()) << expected;
    EXPECT_TRUE(launched.empty());
}

TEST_F(DesktopShellTest, AFileManagerThatDoesNotAnswerOpensTheFolder) {
    // A run status of 1 makes gdbus count as failed, so ShowInExplorer falls back to xdg-open on
    // the containing folder and calls the not-shown callback.
    runStatus = 1;
    // The opener fails as well, and says so.
    bool notShown = false;
    ShowInExplorer(wxString::FromUTF8(folder / "photo.jpg"), [&notShown] { notShown = true; });
    ASSERT_EQ(waited.size(), 2u);
    EXPECT_EQ(waited[0][0], "gdbus");
    EXPECT_EQ(waited[1], (Command{"xdg-open", folder.Path()}));
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(notShown);
}

TEST_F(DesktopShellTest, AFolderNameOpensTheFolder) {
    bool notShown = false;
    // The trailing slash marks a folder. It goes straight to xdg-open without the slash and
    // without the callback.
    ShowInExplorer(wxString::FromUTF8(folder.Path() + "/"), [&notShown] { notShown = true; });
    ASSERT_EQ(waited.size(), 1u);
    EXPECT_EQ(waited[0], (Command{"xdg-open", folder.Path()}));
    EXPECT_TRUE(launched.empty());
    EXPECT_FALSE(notShown);
}

TEST_F(DesktopShellTest, TheHomeFolderMarkIsExpanded) {
    ScopedEnvironmentVariable home("HOME", folder.Path().c_str());
    ShowInExplorer("~/photo.jpg");
    ASSERT_EQ(waited.size(), 1u);
    const std::string expected = "['file://" + folder.Path() + "/photo.jpg']";
    EXPECT_NE(std::find(waited[0].begin(), waited[0].end(), expected), waited[0].end());
}

TEST_F(DesktopShellTest, OnlyWebAddressesAndExistingFilesAreOpened) {
    WriteWholeFile(folder / "help.html", "<html></html>");
    struct Row {
        std::string target;
        bool opened;
    } rows[] = {
        {"https://example.org/visit.php?page=support&lang=de_DE", true},
        {"http://example.org/", true},
        {"mailto:support@example.org", true},
        {folder / "help.html", true},
        {folder / "missing.html", false},
        {"ftp://example.org/", false},
        {"javascript:alert(1)", false},
        {"https://example.org/\n--help", false},
        {"", false},
    };
    for (const Row& row : rows) {
        // Cleared per row so that each row's launch count is judged alone. A scheme other than
        // http, https and mailto is refused, and so is a newline inside an address.
        launched.clear();
        EXPECT_EQ(OpenWithShell(wxString::FromUTF8(row.target)), row.opened) << row.target;
        if (row.opened) {
            ASSERT_EQ(launched.size(), 1u) << row.target;
            EXPECT_EQ(launched[0], (Command{"xdg-open", row.target}));
        } else {
            EXPECT_TRUE(launched.empty()) << row.target;
        }
    }
}

} // namespace
