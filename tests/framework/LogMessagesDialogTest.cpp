#include "framework/LogMessagesDialog.h"

#include "WidgetFixture.h"

#include <cstdlib>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/textctrl.h>

namespace {

// The messages of a damaged batch: each left-out item, then the line that sums them up.
wxArrayString DamagedBatchMessages() {
    wxArrayString messages;
    for (int item = 1; item <= 12; ++item)
        messages.Add(wxString::Format("Item %d of the batch, '/home/user/Pictures/holiday/photo "
                                      "%d.jpg', has been left out: The file does not exist.",
                                      item, item));
    messages.Add("Some items of the batch '/home/user/holiday.amb' have been left out.");
    return messages;
}

wxPoint CentreOf(const wxRect& rect) {
    return rect.GetPosition() + rect.GetSize() / 2;
}

// Sends a button's click as the toolkit does.
void Click(wxButton* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// The box as the log shows it: without a parent of its own, over the main window.
class LogMessagesDialogTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        if (!HasFatalFailure())
            wxTheApp->SetTopWindow(frame_);
    }
    void TearDown() override {
        if (box != nullptr)
            box->Destroy();
        WidgetFixture::TearDown();
    }

    // The box over the main window standing at that place.
    void MakeBox(const wxRect& mainWindow) {
        frame_->SetSize(mainWindow);
        Settle();
        if (box != nullptr)
            box->Destroy();
        box = new LogMessagesDialog(nullptr, DamagedBatchMessages(), "Ampliform Pro 2 - Error",
                                    wxICON_ERROR);
    }

    LogMessagesDialog* box = nullptr;
};

} // namespace

TEST_F(LogMessagesDialogTest, TheBoxStaysCentredOnTheMainWindowAndOnTheScreenAsItsDetailsOpen) {
    const wxRect screen = wxDisplay(frame_).GetClientArea();
    const struct {
        const char* name;
        wxRect mainWindow;
        bool roomToCentre;
    } rows[] = {
        {"a main window off the screen's centre", wxRect(60, 50, 900, 700), true},
        // Centred on it, the opened box would stand out of the screen at the right.
        {"a small main window in the screen's lower right corner",
         wxRect(screen.GetRight() - 300, screen.GetBottom() - 250, 300, 250), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MakeBox(row.mainWindow);
        box->Show();
        WaitUntilDrawn(box);
        const auto expectCentred = [&row](const wxRect& shown) {
            const wxPoint offCentre = CentreOf(shown) - CentreOf(row.mainWindow);
            EXPECT_LE(std::abs(offCentre.x), 1) << shown.x << "," << shown.y;
            EXPECT_LE(std::abs(offCentre.y), 1) << shown.x << "," << shown.y;
        };
        const wxRect folded = box->GetScreenRect();
        if (row.roomToCentre)
            expectCentred(folded);
        Click(box->GetDetailsButton());
        ASSERT_TRUE(box->AreDetailsShown());
        WaitUntilDrawn(box);
        const wxRect opened = box->GetScreenRect();
        EXPECT_GT(opened.height, folded.height);
        EXPECT_TRUE(screen.Contains(opened)) << opened.x << "," << opened.y;
        if (row.roomToCentre) {
            expectCentred(opened);
            SaveScreenshot(box, "log-messages-details-centred");
        }
    }
}

// Keys typed on the display's keyboard: never runs beside other tests that type.
class LogMessagesDialogInputTest : public LogMessagesDialogTest {};

TEST_F(LogMessagesDialogInputTest, ReturnPressesOkWhereverTheFocusIsAndSpacePressesDetails) {
    MakeBox(wxRect(100, 80, 800, 600));
    bool detailsOpenedBySpace = false;
    bool detailsStillOpen = false;
    bool answered = false;
    box->CallAfter([&] {
        WaitUntilDrawn(box);
        box->Raise();
        wxButton* details = box->GetDetailsButton();
        details->SetFocus();
        if (!AwaitCondition([details] { return wxWindow::FindFocus() == details; }))
            return box->EndModal(wxID_ABORT);
        wxUIActionSimulator keys;
        keys.Char(' ');
        detailsOpenedBySpace = AwaitCondition([this] { return box->AreDetailsShown(); });
        details->SetFocus();
        AwaitCondition([details] { return wxWindow::FindFocus() == details; });
        keys.Char(WXK_RETURN);
        answered = AwaitCondition([this] { return !box->IsModal(); });
        detailsStillOpen = box->AreDetailsShown();
        // A box that Return did not answer would wait for ever.
        if (!answered)
            box->EndModal(wxID_ABORT);
    });
    const int answer = box->ShowModal();
    EXPECT_TRUE(detailsOpenedBySpace);
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_TRUE(detailsStillOpen) << "Return pressed the focused Details button";
}
