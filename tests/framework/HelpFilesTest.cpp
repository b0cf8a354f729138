/*
 * Tests how FindHelpFile picks the help page, and how ShowHelp opens it or reports it missing.
 * Pages are looked for under a Help folder by the stored interface language, in the installation
 * folder first and the current folder after. A found page goes to xdg-open through the program
 * launcher, and a missing one brings up a message box. The ShowHelp tests need an X display, and
 * one reads the box from GTK as it stands on the screen.
 */
#include "framework/HelpFiles.h"

#include "TestImageApp.h"
#include "framework/Config.h"
#include "framework/ProductInstallation.h"
#include "platform/ProgramLauncher.h"
#include "platform/Registry.h"
#include "support/DialogExpectations.h"
#include "support/DisplaySession.h"
#include "support/InterfaceLanguage.h"
#include "support/ScopedEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

namespace {

using Command = std::vector<std::string>;

// Creates any missing parent folders, then a placeholder page.
void Touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteWholeFile(path, "<html></html>");
}

wxString Found(const wxString& folder = wxString()) {
    wxString file;
    return FindHelpFile(file, folder) ? file : wxString("<none>");
}

// Works in a fresh current folder, so that no help lies around by chance.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

class HelpFilesTest : public ::testing::Test {
protected:
    // The installation folder is forgotten before and after each test, so one test's folder cannot
    // carry over to the next.
    HelpFilesTest() { ForgetProgramInstallDir(); }
    ~HelpFilesTest() override { ForgetProgramInstallDir(); }

    wxString At(const std::string& relative) const { return wxString::FromUTF8(folder / relative); }

    TemporaryConfigFolders config;
    TempFolder folder;
};

// The installation folder is the running program's.
class HelpSearchTest : public HelpFilesTest {
protected:
    TestImageApp app;
};

TEST_F(HelpFilesTest, TheLanguagesPagesComeInTheirOrder) {
    // The search order for language part en is its own folder, then modules, then content, then
    // the common page. Removing each found page in turn exposes the next one.
    const char* pages[] = {"Help/en/index.html", "Help/modules/index_en.html",
                           "Help/content/index_en.html", "Help/index.html"};
    for (const char* page : pages)
        Touch(folder / page);
    // The stored "EN_US" (also the default) gives the language part "en".
    for (const char* page : pages) {
        EXPECT_EQ(Found(At("")), At(page));
        std::filesystem::remove(folder / page);
    }
    EXPECT_EQ(Found(At("")), "<none>");
}

TEST_F(HelpFilesTest, TheCommonPageServesEveryLanguage) {
    Touch(folder / "Help/index.html");
    Touch(folder / "Help/de/index.html");
    // Only de_DE has its own folder here. Every other value, even an empty or malformed one, falls
    // back to the common page.
    for (const char* language : {"EN_US", "de_DE", "fr_FR", "x", "", "ja_JP"}) {
        ASSERT_TRUE(WriteLanguageSetting(language));
        const wxString expected =
            std::string(language) == "de_DE" ? At("Help/de/index.html") : At("Help/index.html");
        EXPECT_EQ(Found(At("")), expected) << language;
    }
}

TEST_F(HelpFilesTest, AStoredLanguageCannotLeadOutOfTheHelpFolder) {
    Touch(folder / "Help/index.html");
    Touch(folder / "index.html");
    // These are decoys. index_...html is what a language part of .. would make of the modules page
    // name, and the outer index.html is what ../ would reach.
    Touch(folder / "Help/modules/index_...html");
    for (const char* language : {"..", "../x", "./", "d/"}) {
        ASSERT_TRUE(WriteLanguageSetting(language));
        EXPECT_EQ(Found(At("")), At("Help/index.html")) << language;
    }
}

TEST_F(HelpSearchTest, TheInstallationFolderComesFirstThenTheCurrentFolder) {
    TempFolder installed;
    TempFolder current;
    ScopedCurrentFolder inCurrent(current.Path());
    // Before the registry names an installation folder, the current folder's page is found.
    Touch(current / "Help/en/index.html");
    EXPECT_EQ(Found(), wxString::FromUTF8(current / "Help/en/index.html"));

    Touch(installed / "Help/index.html");
    ASSERT_TRUE(RegistrySetValue(RegistryHive::CurrentUser, "Software\\Tarnwick\\Ampliform Pro 2",
                                 "InstallationDir", RegistryValue::FromString(installed.Path())));
    // Cleared so that the new InstallationDir value is read. The installed common page then wins
    // over the current folder's language page.
    ForgetProgramInstallDir();
    EXPECT_EQ(Found(), wxString::FromUTF8(installed / "Help/index.html"));
}

class ShowHelpTest : public HelpFilesTest {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display; the test suite runs under a virtual one";
        ASSERT_TRUE(session.Started());
    }

    // Members are built in order, so the display session exists before the current folder is
    // changed. On teardown the folder is restored first.
    DisplaySession session{"test_framework", new TestImageApp};
    ToolkitAssertsFail asserts;
    TempFolder current;
    ScopedCurrentFolder inCurrent{current.Path()};
};

TEST_F(ShowHelpTest, TheFoundHelpOpensInTheBrowser) {
    Touch(current / "Help/index.html");
    std::vector<Command> launched;
    // The launcher is swapped for one that records commands and reports success, and it is put
    // back before the checks.
    ProgramLauncher previous = SetProgramLauncher([&launched](const Command& argv) {
        launched.push_back(argv);
        return true;
    });
    ShowHelp();
    SetProgramLauncher(previous);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (Command{"xdg-open", current / "Help/index.html"}));
}

TEST_F(ShowHelpTest, MissingHelpIsReported) {
    SeenMessageBox seen;
    // wxTEST_DIALOG answers the message box with OK, while seen keeps its caption, text and style.
    wxTEST_DIALOG(ShowHelp(), ExpectMessageBox(wxID_OK, seen));
    EXPECT_EQ(seen.caption, "Message");
    EXPECT_EQ(seen.message, "Could not find help file.");
    EXPECT_TRUE(seen.style & wxOK);
}

// Lets the next message box come up for real and answers it with OK once GTK has put it on
// the screen, noting the title and text the box stood there with.
class ReadShownBox : public wxModalDialogHook {
public:
    ReadShownBox() {
        timer_.Bind(wxEVT_TIMER, &ReadShownBox::OnTick, this);
        Register();
    }
    ~ReadShownBox() override { Unregister(); }
    ReadShownBox(const ReadShownBox&) = delete;
    ReadShownBox& operator=(const ReadShownBox&) = delete;

    bool answered = false;
    wxString title;
    wxString text;

protected:
    // Returning wxID_NONE lets the dialog really show; the timer then polls for it.
    int Enter(wxDialog* dialog) override {
        box_ = dialog;
        timer_.Start(kTickMs);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {
        timer_.Stop();
        box_ = nullptr;
    }

private:
    static constexpr int kTickMs = 10;

    void OnTick(wxTimerEvent&) {
        // An unmapped window is not yet on the screen, so the tick waits for the next one.
        auto* widget = box_ != nullptr ? static_cast<GtkWidget*>(box_->GetHandle()) : nullptr;
        if (widget == nullptr || !gtk_widget_get_mapped(widget))
            return;
        timer_.Stop();
        const gchar* shownTitle = gtk_window_get_title(GTK_WINDOW(widget));
        title = shownTitle != nullptr ? wxString::FromUTF8(shownTitle) : wxString();
        gchar* shownText = nullptr;
        // The text property comes back as a copy that must be freed with g_free.
        g_object_get(widget, "text", &shownText, nullptr);
        text = shownText != nullptr ? wxString::FromUTF8(shownText) : wxString();
        g_free(shownText);
        answered = true;
        // The OK response ends the modal run, after which Exit stops the timer.
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
    }

    wxDialog* box_ = nullptr;
    wxTimer timer_;
};

// The box as GTK shows it: the toolkit takes the caption "Message" for its own default and
// would leave the window without a title.
TEST_F(ShowHelpTest, TheMissingHelpBoxOnTheScreenIsTitledMessage) {
    ReadShownBox shown;
    ShowHelp();
    ASSERT_TRUE(shown.answered);
    EXPECT_EQ(shown.title, "Message");
    EXPECT_EQ(shown.text, "Could not find help file.");
}

TEST_F(ShowHelpTest, TheMissingHelpBoxOnTheScreenIsInTheInterfacesLanguage) {
    // With the interface in German, both the title and the text come from the German translation.
    const InterfaceLanguage german("de_DE");
    ReadShownBox shown;
    ShowHelp();
    ASSERT_TRUE(shown.answered);
    EXPECT_EQ(shown.title, "Meldung");
    EXPECT_EQ(shown.text, "Die Hilfedatei wurde nicht gefunden.");
}

} // namespace
