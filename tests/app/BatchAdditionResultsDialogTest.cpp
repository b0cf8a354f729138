#include "app/BatchAdditionResultsDialog.h"

#include "KeyboardTestSupport.h"
#include "PanelWindowTest.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/utils.h>

namespace {

// The dialog shown for real and answered with the keyboard: never runs beside other tests that
// type on the display.
class BatchAdditionResultsInputTest : public PanelWindowTest {
protected:
    // Shows the dialog modally, puts the focus on `start` (null: where the dialog put it), presses
    // Return and returns how the dialog ended; a Return that does nothing leaves it to be
    // cancelled.
    static int AnswerWithReturn(BatchAdditionResultsDialog& dialog, wxWindow* start) {
        dialog.CallAfter([&dialog, start] {
            // The test display has no window manager to give the new window the keyboard.
            dialog.Raise();
            const bool focused = AwaitOnDisplay([&dialog] {
                wxWindow* focus = wxWindow::FindFocus();
                return focus != nullptr && wxGetTopLevelParent(focus) == &dialog;
            });
            EXPECT_TRUE(focused) << "the dialog never took the focus";
            if (start != nullptr) {
                start->SetFocus();
                EXPECT_TRUE(AwaitOnDisplay([start] { return wxWindow::FindFocus() == start; }));
            }
            TypeAndAwait(&dialog, WXK_RETURN, wxMOD_NONE, [&dialog] { return !dialog.IsModal(); });
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        return dialog.ShowModal();
    }
};

TEST_F(BatchAdditionResultsInputTest, ReturnPressesOkWhereverTheFocusIs) {
    const ImageAdditionList results = {
        {"/srv/photos/one.jpg", true, ""},
        {"/srv/photos/two.jpg", true, ""},
        {"/srv/photos/notes.txt", false, "Unrecognized file format"}};
    enum Start { kAsOpened, kAddedList, kRejectedList, kOkButton };
    for (Start start : {kAsOpened, kAddedList, kRejectedList, kOkButton}) {
        SCOPED_TRACE(start);
        BatchAdditionResultsDialog dialog(frame, results);
        auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(dialog.GetDefaultItem(), ok);
        wxWindow* const focus[] = {nullptr, dialog.GetAddedList(), dialog.GetRejectedList(), ok};
        EXPECT_EQ(AnswerWithReturn(dialog, focus[start]), wxID_OK);
    }
}

TEST_F(BatchAdditionResultsInputTest, ReturnPressesOkWithOnlyAddedFiles) {
    const ImageAdditionList results = {{"/srv/photos/one.jpg", true, ""}};
    BatchAdditionResultsDialog dialog(frame, results);
    EXPECT_EQ(AnswerWithReturn(dialog, nullptr), wxID_OK);
}

} // namespace
