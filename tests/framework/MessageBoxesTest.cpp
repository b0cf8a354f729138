/*
 * Checks the message-box helpers on a real display. Each wxTEST_DIALOG runs one helper while
 * ExpectMessageBox answers the box with the given button id and fills a SeenMessageBox with its
 * caption, message, style and button labels. The tests then compare those with what each kind of
 * box should show. Without DISPLAY, every test is skipped.
 */
#include "framework/MessageBoxes.h"

#include "framework/Translations.h"

#include "TestImageApp.h"
#include "support/DialogExpectations.h"
#include "support/DisplaySession.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// ANDing a style with every icon flag leaves only its icon bits, so 0 means the box has no icon.
constexpr long kAnyIcon = wxICON_WARNING | wxICON_ERROR | wxICON_QUESTION | wxICON_INFORMATION;

class MessageBoxesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display; the test suite runs under a virtual one";
        ASSERT_TRUE(session.Started());
    }

    // Members are built before SetUp runs, so the session already exists when its start is
    // checked.
    DisplaySession session{"test_framework", new TestImageApp};
    ToolkitAssertsFail asserts;
};

TEST_F(MessageBoxesTest, CaptionAndIconFollowTheKind) {
    struct Row {
        MessageKind kind;
        const char* caption;
        const char* shownCaption;
        long icon;
    } rows[] = {
        {kMessageWarning, "", "Ampliform Pro 2 - Warning", wxICON_WARNING},
        {kMessageError, "", "Ampliform Pro 2 - Error", wxICON_ERROR},
        // A caption of the caller's own shows no icon.
        {kMessageWarning, "Note", "Note", 0},
        {kMessageError, "Note", "Note", 0},
    };
    // An empty caption gets the program's caption with the kind's suffix and that kind's icon.
    // Every row must show OK only, never Yes/No, and be centred.
    for (const Row& row : rows) {
        SeenMessageBox seen;
        wxTEST_DIALOG(ShowMessageBox(row.kind, "Disk is full", nullptr, row.caption),
                      ExpectMessageBox(wxID_OK, seen));
        EXPECT_EQ(seen.caption, row.shownCaption);
        EXPECT_EQ(seen.message, "Disk is full");
        EXPECT_EQ(seen.style & kAnyIcon, row.icon) << row.shownCaption;
        EXPECT_TRUE(seen.style & wxOK);
        EXPECT_FALSE(seen.style & wxYES_NO);
        EXPECT_TRUE(seen.style & wxCENTRE);
    }
}

TEST_F(MessageBoxesTest, ShowWarningIsTheWarningKind) {
    SeenMessageBox seen;
    wxTEST_DIALOG(ShowWarning("Careful"), ExpectMessageBox(wxID_OK, seen));
    EXPECT_EQ(seen.caption, "Ampliform Pro 2 - Warning");
    EXPECT_EQ(seen.style & kAnyIcon, wxICON_WARNING);
}

TEST_F(MessageBoxesTest, AskYesNoReportsTheAnswer) {
    SeenMessageBox seen;
    bool answer = false;
    // The assignment sits inside the macro so that answer receives AskYesNo's result; the wxID_YES
    // answer must become true.
    wxTEST_DIALOG(answer = AskYesNo("Go on?"), ExpectMessageBox(wxID_YES, seen));
    EXPECT_TRUE(answer);
    EXPECT_EQ(seen.caption, "Ampliform Pro 2");
    EXPECT_EQ(seen.style & kAnyIcon, wxICON_QUESTION);
    EXPECT_TRUE(seen.style & wxYES_NO);

    // The third argument replaces the plain program caption, and wxID_NO gives false.
    wxTEST_DIALOG(answer = AskYesNo("Go on?", nullptr, "Batch"), ExpectMessageBox(wxID_NO, seen));
    EXPECT_FALSE(answer);
    EXPECT_EQ(seen.caption, "Batch");
}

// The toolkit would label its stock buttons in the process's "C" locale, that is in English.
TEST_F(MessageBoxesTest, TheButtonsSpeakTheProgramsLanguage) {
    struct Row {
        const char* code;
        const char* yes;
        const char* no;
        const char* ok;
        const char* cancel;
    } rows[] = {
        {"de_DE", "Ja", "Nein", "OK", "Abbrechen"},
        {"fr_FR", "Oui", "Non", "OK", "Annuler"},
        {"en_GB", "Yes", "No", "OK", "Cancel"},
    };
    for (const Row& row : rows) {
        // The language is set before both boxes of a row, so their stock labels are produced in
        // that language, not the toolkit's.
        SetLanguage(FindLanguage(row.code, false));
        SeenMessageBox question;
        wxTEST_DIALOG(AskYesNo("Go on?"), ExpectMessageBox(wxID_NO, question));
        EXPECT_EQ(question.yesLabel, wxString::FromUTF8(row.yes)) << row.code;
        EXPECT_EQ(question.noLabel, wxString::FromUTF8(row.no)) << row.code;
        SeenMessageBox notice;
        wxTEST_DIALOG(ShowWarning("Careful"), ExpectMessageBox(wxID_OK, notice));
        EXPECT_EQ(notice.okLabel, wxString::FromUTF8(row.ok)) << row.code;
        EXPECT_EQ(notice.cancelLabel, wxString::FromUTF8(row.cancel)) << row.code;
    }
    // The loop leaves the last row's language set; this call replaces it before any other test
    // runs.
    SetLanguage(0);
}

} // namespace
