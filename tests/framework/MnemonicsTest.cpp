/*
 * Tests mnemonic assignment: AssignMnemonics puts a '&' before a free ASCII letter in each label
 * and returns the letters it chose, in upper case. The menu, menu-bar and dialog variants apply it
 * to real toolkit objects and also keep clear of Alt accelerators, OK/Cancel buttons and controls
 * passed in to be skipped. Letters are matched without regard to case. A letter is taken if it was
 * given, already marked, or used by an earlier label. Window tests need a display and are skipped
 * without one.
 */
#include "framework/Mnemonics.h"

#include "framework/Translations.h"
#include "support/DisplaySession.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statbox.h>

namespace {

// taken is the string of letters passed in as unavailable; assigned is the string AssignMnemonics
// is expected to return.
struct LabelCase {
    const char* name;
    std::vector<wxString> labels;
    const char* taken;
    std::vector<wxString> expected;
    const char* assigned;
};

TEST(MnemonicsTest, LabelsGetTheFirstFreeLetterByPositionInWords) {
    // Candidates are tried by position in words: every word's first letter, then every word's
    // second letter, and so on. In "Select All", S is taken by "Save", so the A of the second word
    // wins over the e of the first. In "Save &", a final '&' makes the label count as marked, so
    // it is left alone, yet it reserves no letter and "Stop" still gets S.
    const LabelCase cases[] = {
        {"first letters", {"Open", "Options", "Exit"}, "", {"&Open", "O&ptions", "&Exit"}, "OPE"},
        {"accelerator text stays",
         {"Open...\tCtrl+O", "Save As...\tCtrl+S"},
         "",
         {"&Open...\tCtrl+O", "&Save As...\tCtrl+S"},
         "OS"},
        {"first letters of later words before second letters",
         {"Save", "Select All"},
         "",
         {"&Save", "Select &All"},
         "SA"},
        {"a marked label keeps its mark and its letter",
         {"Save", "&Select"},
         "",
         {"S&ave", "&Select"},
         "A"},
        {"a mark after the tab counts for nothing",
         {"Save\tAlt+&S", "Stop"},
         "",
         {"&Save\tAlt+&S", "S&top"},
         "ST"},
        {"given letters are taken, whatever their case", {"Open"}, "o", {"O&pen"}, "P"},
        {"no free letter, no mark", {"Ab", "ab", "b"}, "", {"&Ab", "a&b", "b"}, "AB"},
        {"empty labels stay", {"", "Exit"}, "", {"", "&Exit"}, "E"},
        {"only ASCII letters",
         {wxString::FromUTF8("Über 2")},
         "",
         {wxString::FromUTF8("Ü&ber 2")},
         "B"},
        {"a final ampersand marks nothing", {"Save &", "Stop"}, "", {"Save &", "&Stop"}, "S"},
    };
    // Each case works on a copy, so the table stays unchanged and the same labels can be compared
    // against expected.
    for (const LabelCase& c : cases) {
        std::vector<wxString> labels = c.labels;
        EXPECT_EQ(AssignMnemonics(labels, c.taken), c.assigned) << c.name;
        EXPECT_EQ(labels, c.expected) << c.name;
    }
}

TEST(MnemonicsTest, TheMarkGoesIntoTheWordTheLetterWasFoundIn) {
    // "view" also occurs inside "Review"; the mark belongs to the second word.
    std::vector<wxString> labels = {"Review view"};
    // The result holds only the new letter, V, not the given R.
    EXPECT_EQ(AssignMnemonics(labels, "R"), "V");
    EXPECT_EQ(labels[0], "Review &view");
}

// For ja_JP the labels are left untouched and the result is empty; the language is set back to 0
// afterwards, so later tests do not run in Japanese.
TEST(MnemonicsTest, ComplexScriptLanguagesGetNoMnemonics) {
    SetLanguage(FindLanguage("ja_JP", false));
    std::vector<wxString> labels = {"Open", "Exit"};
    EXPECT_EQ(AssignMnemonics(labels, ""), "");
    EXPECT_EQ(labels, (std::vector<wxString>{"Open", "Exit"}));
    SetLanguage(0);
}

class MnemonicsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display; the test suite runs under a virtual one";
        ASSERT_TRUE(session.Started());
    }

    DisplaySession session{"test_framework"};
};

TEST_F(MnemonicsWindowTest, MenusAvoidTheLettersOfAltAccelerators) {
    auto* recent = new wxMenu;
    recent->Append(101, "Clear Menu");
    recent->Append(102, "Close All\tAlt+L");
    wxMenu menu;
    menu.Append(1, "Open");
    menu.AppendSeparator();
    menu.Append(2, "Exit\tAlt+X");
    menu.AppendSubMenu(recent, "Recent Images");
    menu.Append(3, "Close");

    // The submenu's own accelerator letter L and this menu's X are taken.
    EXPECT_EQ(AssignMenuMnemonics(&menu, "", true), "LX");
    EXPECT_EQ(recent->GetLabel(101), "&Clear Menu");
    EXPECT_EQ(recent->GetLabel(102), "Close &All\tAlt+L");
    EXPECT_EQ(menu.GetLabel(1), "&Open");
    EXPECT_EQ(menu.GetLabel(2), "&Exit\tAlt+X");
    EXPECT_EQ(menu.FindItemByPosition(3)->GetItemLabel(), "&Recent Images");
    EXPECT_EQ(menu.GetLabel(3), "&Close");
}

TEST_F(MnemonicsWindowTest, MenuTitlesAvoidEveryAltAccelerator) {
    auto* file = new wxMenu;
    file->Append(1, "Exit\tAlt+F");
    auto* format = new wxMenu;
    format->Append(2, "Bold");
    wxMenuBar bar;
    bar.Append(file, "File");
    bar.Append(format, "Format");
    AssignMenuBarMnemonics(&bar);
    // Alt+F inside the File menu takes F from every title, so both titles fall back to their
    // second letters, i and o.
    EXPECT_EQ(bar.GetMenuLabel(0), "F&ile");
    EXPECT_EQ(bar.GetMenuLabel(1), "F&ormat");
    EXPECT_EQ(file->GetLabel(1), "&Exit\tAlt+F");
    EXPECT_EQ(format->GetLabel(2), "&Bold");
}

TEST_F(MnemonicsWindowTest, DialogControlsExceptOkCancelAndSkippedOnes) {
    wxDialog dialog(nullptr, wxID_ANY, "Batch Settings");
    auto* browse = new wxButton(&dialog, wxID_ANY, "Browse...");
    auto* include = new wxCheckBox(&dialog, wxID_ANY, "Include subfolders");
    auto* hiddenBox = new wxStaticBox(&dialog, wxID_ANY, "Behind");
    auto* frontBox = new wxStaticBox(&dialog, wxID_ANY, "Output folder");
    auto* skipped = new wxButton(&dialog, wxID_ANY, "Details");
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    auto* panel = new wxPanel(&dialog);
    auto* inner = new wxCheckBox(panel, wxID_ANY, "Overwrite existing file");

    EXPECT_EQ(AssignControlMnemonics(&dialog, {skipped}, "X", false), "XBIO");
    EXPECT_EQ(browse->GetLabel(), "&Browse...");
    EXPECT_EQ(include->GetLabel(), "&Include subfolders");
    EXPECT_EQ(hiddenBox->GetLabel(), "Behind");
    EXPECT_EQ(frontBox->GetLabel(), "&Output folder");
    EXPECT_EQ(skipped->GetLabel(), "Details");
    EXPECT_EQ(ok->GetLabel(), "OK");
    EXPECT_EQ(inner->GetLabel(), "Overwrite existing file");

    // Descending reaches the panel's check box; the marked labels keep theirs.
    EXPECT_EQ(AssignControlMnemonics(&dialog, {skipped}, "", true), "E");
    // O is already taken by "Output folder", and "existing" is the next word, so its e is chosen.
    EXPECT_EQ(inner->GetLabel(), "Overwrite &existing file");
}

} // namespace
