/*
 * Checks the ProgramLog log target. The app traits create it as the default target. It holds
 * messages until Flush. It then shows one message in a message box captioned with the program's
 * name and the level, or several in a LogMessagesDialog that shows the last message and puts all
 * of them in wrapped details. Each Flush runs inside wxTEST_DIALOG so the expected modal is
 * answered by an expectation object. SetUp makes this log the active target with logging on, and
 * TearDown restores both; without a DISPLAY the test is skipped.
 */
#include "framework/ProgramLog.h"

#include "TestImageApp.h"
#include "framework/LogCapture.h"
#include "framework/LogMessagesDialog.h"
#include "support/DialogExpectations.h"
#include "support/DisplaySession.h"
#include "support/Screenshot.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <wx/apptrait.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Masks a style down to its icon flag, so a box's style can be compared with one icon whatever
// other flags it carries.
constexpr long kAnyIcon = wxICON_WARNING | wxICON_ERROR | wxICON_QUESTION | wxICON_INFORMATION;

// What the box of several messages showed, with its details opened.
struct SeenMessagesBox {
    wxString caption;
    wxString message;
    wxString details;
    // Window style flags of the details control, checked for wrapping and multiline.
    long detailsStyle = 0;
    wxString detailsButton;
    // True when the details control's rectangle lies wholly within the dialog's client area.
    bool detailsInside = false;
};

class ExpectMessagesBox : public wxExpectModalBase<LogMessagesDialog, ExpectMessagesBox> {
public:
    explicit ExpectMessagesBox(SeenMessagesBox& seen) : seen_(&seen) {}

protected:
    // The dialog is shown and its details are opened before anything is measured, then hidden
    // again, and wxID_OK closes it.
    int OnInvoked(LogMessagesDialog* dialog) const override {
        seen_->caption = dialog->GetTitle();
        seen_->message = dialog->GetMessageText()->GetLabelText();
        dialog->Show();
        dialog->ShowDetails(true);
        wxTextCtrl* details = dialog->GetDetails();
        seen_->details = details->GetValue();
        seen_->detailsStyle = details->GetWindowStyleFlag();
        seen_->detailsButton = dialog->GetDetailsButton()->GetLabelText();
        // Client area from (0,0); a details control that spilled past the edge would fail
        // detailsInside.
        const wxRect box(wxPoint(0, 0), dialog->GetClientSize());
        seen_->detailsInside = box.Contains(details->GetRect());
        SaveWindowScreenshot(dialog, "log-messages-details");
        dialog->Hide();
        return wxID_OK;
    }

private:
    // Points at a SeenMessagesBox local to the test, which outlives the dialog it records.
    SeenMessagesBox* seen_;
};

class ProgramLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display; the test suite runs under a virtual one";
        ASSERT_TRUE(session.Started());
        // The previous target and logging state are saved so that TearDown can put them back.
        previous_ = wxLog::SetActiveTarget(&log);
        enabled_ = wxLog::EnableLogging(true);
    }
    void TearDown() override {
        if (!session.Started())
            return;
        wxLog::EnableLogging(enabled_);
        wxLog::SetActiveTarget(previous_);
    }

    DisplaySession session{"test_framework", new TestImageApp};
    ToolkitAssertsFail asserts;
    ProgramLog log;

private:
    wxLog* previous_ = nullptr;
    bool enabled_ = true;
};

} // namespace

TEST_F(ProgramLogTest, TheProgramsLogIsTheDefaultTarget) {
    // The created target is owned by the unique_ptr; the dynamic_cast checks its type.
    std::unique_ptr<wxLog> created(wxTheApp->GetTraits()->CreateLogTarget());
    EXPECT_NE(dynamic_cast<ProgramLog*>(created.get()), nullptr);
}

// Every box says "Name - Error" or "Name - Warning", the log's as well as the program's own.
TEST_F(ProgramLogTest, OneMessageIsShownWithTheProgramsCaption) {
    struct Row {
        wxLogLevel level;
        const char* caption;
        long icon;
    } rows[] = {
        {wxLOG_Error, "Ampliform Pro 2 - Error", wxICON_ERROR},
        {wxLOG_Warning, "Ampliform Pro 2 - Warning", wxICON_WARNING},
        {wxLOG_Message, "Ampliform Pro 2", wxICON_INFORMATION},
    };
    // Each row logs one message and flushes it, so each flush shows a single plain message box.
    for (const Row& row : rows) {
        wxLogGeneric(row.level, "Could not open file '/a/b.jpg'.\nUnrecognized file format");
        SeenMessageBox seen;
        wxTEST_DIALOG(log.Flush(), ExpectMessageBox(wxID_OK, seen));
        EXPECT_EQ(seen.caption, row.caption);
        EXPECT_EQ(seen.message, "Could not open file '/a/b.jpg'.\nUnrecognized file format");
        EXPECT_EQ(seen.style & kAnyIcon, row.icon) << row.caption;
    }
}

// The details hold every message whole, in the order logged, and wrap within the box: a list
// of one-line rows would cut a long line at the box's edge.
TEST_F(ProgramLogTest, SeveralMessagesShowTheLastWithAllInWrappedDetails) {
    const wxString longLine = "Could not open file '/home/someone/Pictures/2026/a folder with a "
                              "long name/and another one/b.jpg'. The file has been removed from "
                              "the batch.";
    // A warning followed by two errors: the caption takes Error, the box shows the last message,
    // and the details hold all three joined by "\n".
    wxLogWarning("%s", "A warning first");
    wxLogError("%s", longLine);
    wxLogError("%s", "There were problems opening the batch.");
    SeenMessagesBox seen;
    wxTEST_DIALOG(log.Flush(), ExpectMessagesBox(seen));
    EXPECT_EQ(seen.caption, "Ampliform Pro 2 - Error");
    EXPECT_EQ(seen.message, "There were problems opening the batch.");
    EXPECT_EQ(seen.details,
              "A warning first\n" + longLine + "\nThere were problems opening the batch.");
    // Neither a horizontal scroll bar nor no-wrap may be set, so the long line wraps.
    EXPECT_FALSE(seen.detailsStyle & (wxHSCROLL | wxTE_DONTWRAP));
    EXPECT_TRUE(seen.detailsStyle & wxTE_MULTILINE);
    // The label the button shows while the details are open.
    EXPECT_EQ(seen.detailsButton, "<< Details");
    EXPECT_TRUE(seen.detailsInside);
}

TEST_F(ProgramLogTest, OnlyWarningsGiveTheWarningCaption) {
    wxLogWarning("%s", "first");
    wxLogWarning("%s", "second");
    SeenMessagesBox seen;
    wxTEST_DIALOG(log.Flush(), ExpectMessagesBox(seen));
    // With no error among the messages, the caption takes Warning.
    EXPECT_EQ(seen.caption, "Ampliform Pro 2 - Warning");
    EXPECT_EQ(seen.message, "second");
}

// Replacing the active target flushes it: a capture that did so would show the messages
// waiting for one box early, one at a time, for instance between the items of a batch file.
TEST_F(ProgramLogTest, ACaptureDoesNotShowTheWaitingMessagesEarly) {
    wxLogError("%s", "Could not open file 'a.jpg'.");
    SeenMessagesBox seen;
    wxTEST_DIALOG(
        {
            {
                LogCapture held;
                wxLogError("%s", "held back");
            }
            wxLogError("%s", "Could not open file 'b.jpg'.");
            log.Flush();
        },
        ExpectMessagesBox(seen));
    // The message logged inside the capture is absent, and the message waiting from before appears
    // in the same box as the later one.
    EXPECT_EQ(seen.details, "Could not open file 'a.jpg'.\nCould not open file 'b.jpg'.");
}
