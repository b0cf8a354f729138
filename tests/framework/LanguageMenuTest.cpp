/*
 * Tests the languages submenu that CreateLanguagesMenu puts first in an Options menu: its items,
 * ids and checks, and what choosing a language does to the stored setting and the message shown.
 * Each test builds a frame and menu bar under a display session. The destructor restores the
 * built-in translation table and language 0, so each test starts from the same shared state. A
 * derived fixture swaps in a three-language table in which one language's texts take the warning
 * path.
 */
#include "framework/LanguageMenu.h"

#include "TestImageApp.h"
#include "framework/Config.h"
#include "framework/Translations.h"
#include "support/DialogExpectations.h"
#include "support/DisplaySession.h"
#include "support/ScopedEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>

namespace {

// Positions in the submenu and SetLanguage's argument share these indices.
constexpr int kGerman = 2;
constexpr int kFrench = 4;
constexpr int kRussian = 11;

class LanguageMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display; the test suite runs under a virtual one";
        ASSERT_TRUE(session.Started());
        frame = new wxFrame(nullptr, wxID_ANY, "Languages");
        options = new wxMenu;
        options->Append(wxID_PREFERENCES, "Preferences...");
        auto* bar = new wxMenuBar;
        bar->Append(options, "Options");
        frame->SetMenuBar(bar);
    }
    // The frame goes first; the translation table and language are process-wide and would
    // otherwise carry into later tests.
    ~LanguageMenuTest() override {
        if (frame != nullptr)
            frame->Destroy();
        UseTranslationTable(BuiltInTranslationTable());
        SetLanguage(0);
    }

    // The languages submenu is expected at position 0, ahead of Preferences.
    wxMenu* Submenu() const { return options->FindItemByPosition(0)->GetSubMenu(); }
    wxMenuItem* ItemOf(int language) const { return Submenu()->FindItemByPosition(language); }
    // The menu command of a language's item, as a click sends it.
    void Choose(int language) {
        wxCommandEvent event(wxEVT_MENU, ItemOf(language)->GetId());
        // Checking the radio item before sending the command matches a click, where the check has
        // already moved when the handler runs.
        ItemOf(language)->Check(true);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    TemporaryConfigFolders config;
    // Members are built in declaration order, so app must come before session, which receives it.
    TestImageApp* app = new TestImageApp;
    DisplaySession session{"test_framework", app};
    ToolkitAssertsFail asserts;
    wxFrame* frame = nullptr;
    wxMenu* options = nullptr;
};

TEST_F(LanguageMenuTest, EveryLanguageUnderItsNativeNameWithTheCurrentOneChecked) {
    SetLanguage(kGerman);
    CreateLanguagesMenu(options);
    wxMenuItem* languages = options->FindItemByPosition(0);
    ASSERT_NE(languages->GetSubMenu(), nullptr);
    EXPECT_EQ(languages->GetItemLabel(), "Sprachen");
    // Twenty-one items, one per language, with ids counting up from the first item.
    ASSERT_EQ(Submenu()->GetMenuItemCount(), 21u);
    EXPECT_EQ(ItemOf(0)->GetItemLabel(), "English");
    EXPECT_EQ(ItemOf(3)->GetItemLabel(), wxString::FromUTF8("Español"));
    EXPECT_EQ(ItemOf(kRussian)->GetItemLabel(), wxString::FromUTF8("русский"));
    for (int i = 0; i < 21; ++i) {
        EXPECT_TRUE(ItemOf(i)->IsRadio());
        EXPECT_EQ(ItemOf(i)->IsChecked(), i == kGerman) << i;
        // One reserved block of ids, in order.
        EXPECT_EQ(ItemOf(i)->GetId(), ItemOf(0)->GetId() + i);
    }
    // A second call while the menu lives adds nothing.
    CreateLanguagesMenu(options);
    // The two items are the languages submenu and Preferences.
    EXPECT_EQ(options->GetMenuItemCount(), 2u);
}

TEST_F(LanguageMenuTest, GivenIdsAndACount) {
    // 9000 goes to the submenu item itself, and the 3 language items take 9001 to 9003.
    CreateLanguagesMenu(options, 9000, 3);
    EXPECT_EQ(options->FindItemByPosition(0)->GetId(), 9000);
    ASSERT_EQ(Submenu()->GetMenuItemCount(), 3u);
    EXPECT_EQ(ItemOf(0)->GetId(), 9001);
    EXPECT_EQ(ItemOf(2)->GetId(), 9003);
    CheckLanguageItem(2);
    EXPECT_TRUE(ItemOf(2)->IsChecked());
    // A language without an item changes nothing.
    CheckLanguageItem(5);
    EXPECT_TRUE(ItemOf(2)->IsChecked());
}

TEST_F(LanguageMenuTest, AChosenLanguageIsStoredAfterANoteInTheLanguageBeingRead) {
    const struct {
        int reading;
        const char* stored;
        int chosen;
        const char* expectedCode;
        const char* note;
    } rows[] = {
        {0, "en_GB", kGerman, "de_DE",
         "This setting will be effective the next time the program is run."},
        {kGerman, "de_DE", kFrench, "fr_FR",
         "Diese Einstellung wird beim nächsten Programmstart wirksam."},
    };
    CreateLanguagesMenu(options);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expectedCode);
        SetLanguage(row.reading);
        // Each row first stores the reading language's own code, so the choice is a real change
        // and the note appears in the language being read.
        ASSERT_TRUE(WriteLanguageSetting(row.stored));
        SeenMessageBox seen;
        wxTEST_DIALOG(Choose(row.chosen), ExpectMessageBox(wxID_OK, seen));
        EXPECT_EQ(seen.message, wxString::FromUTF8(row.note));
        EXPECT_EQ(seen.caption, "Ampliform Pro 2");
        EXPECT_TRUE(seen.style & wxICON_INFORMATION);
        EXPECT_EQ(ReadLanguageSetting("EN_US"), row.expectedCode);
        // The program goes on in its language until the next start.
        EXPECT_EQ(GetCurrentLanguage(), row.reading);

        // Choosing the stored language again says nothing.
        Choose(row.chosen);
    }
}

TEST_F(LanguageMenuTest, ARestartedProgramShowsTheStoredLanguage) {
    ASSERT_TRUE(WriteLanguageSetting("de_DE"));
    // StartLanguage reads the stored code and returns its index; translate then gives German menu
    // labels.
    EXPECT_EQ(StartLanguage(""), kGerman);
    wxMenu file;
    file.Append(wxID_OPEN, translate("Open..."));
    file.Append(wxID_EXIT, translate("Exit"));
    EXPECT_EQ(file.GetLabel(wxID_OPEN), wxString::FromUTF8("Öffnen..."));
    EXPECT_EQ(file.GetLabel(wxID_EXIT), "Beenden");
    EXPECT_EQ(GetHelpMenuLabel(), "Hilfe\tF1");
}

// The first language's texts cannot be shown: its choice asks first.
class UndisplayableLanguageTest : public LanguageMenuTest {
protected:
    void SetUp() override {
        LanguageMenuTest::SetUp();
        // English texts for the three keys: the submenu label, the restart note, and the warning
        // whose %s receives a native name.
        own = {"Languages", "This setting will be effective the next time the program is run.",
               "Your current regional setting does not seem capable of displaying text in this "
               "language.\nAre you sure you want to select %s?\n\nIf you choose Yes, it will be "
               "effective the next time the program is run."};
        // English uses own, Danish uses broken for its second text, and German has no row. The
        // vectors are members, so the pointers held by table stay valid throughout each test.
        rows = {own.data(), broken.data(), nullptr};
        table = {kLanguages, 3, rows.data(), 3};
        UseTranslationTable(table);
        ASSERT_TRUE(WriteLanguageSetting("en_GB"));
        CreateLanguagesMenu(options);
    }

    static constexpr LanguageInfo kLanguages[] = {
        {"English", "English", "en_GB"},
        {"Danish", "Dansk", "da_DK"},
        {"German", "Deutsch", "de_DE"},
    };
    std::vector<const char*> own;
    std::vector<const char*> broken = {nullptr, "\xC3\x28", nullptr};
    std::vector<const char* const*> rows;
    TranslationTable table{};
};

TEST_F(UndisplayableLanguageTest, DecliningTheWarningKeepsTheSettingAndTheCheck) {
    SeenMessageBox seen;
    bool stored = true;
    // Declining makes OnLanguageChosen return false. The warning names the language by its native
    // name, and neither the stored code nor the check moves.
    wxTEST_DIALOG(stored = OnLanguageChosen("da_DK"), ExpectMessageBox(wxID_NO, seen));
    EXPECT_FALSE(stored);
    EXPECT_TRUE(seen.style & wxYES_NO);
    EXPECT_TRUE(seen.style & wxICON_WARNING);
    EXPECT_NE(seen.message.Find("select Dansk?"), wxNOT_FOUND) << seen.message;
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "en_GB");
    EXPECT_TRUE(ItemOf(0)->IsChecked());
}

TEST_F(UndisplayableLanguageTest, AcceptingTheWarningStoresTheLanguage) {
    SeenMessageBox seen;
    // Yes stores the code and moves the check to Danish's item.
    wxTEST_DIALOG(Choose(1), ExpectMessageBox(wxID_YES, seen));
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "da_DK");
    EXPECT_TRUE(ItemOf(1)->IsChecked());
}

} // namespace
