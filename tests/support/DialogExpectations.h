#pragma once

// Answers for modal dialogs under wxTEST_DIALOG that also note what the dialog
// showed, and a guard that turns the toolkit's assertions (a dialog that was
// expected but not shown, or shown unexpectedly) into test failures.

#include "support/ToolkitAssertsFail.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/utils.h>

// What message boxes showed, in order.
// A message box's button label without its mnemonic, which the toolkit keeps in GTK's form.
inline wxString ButtonText(const wxString& label) {
    wxString text = wxStripMenuCodes(label);
    text.Replace("_", "");
    return text;
}

struct SeenMessageBox {
    wxString caption;
    wxString message;
    long style = 0;
    // The buttons' labels without their mnemonics.
    wxString yesLabel;
    wxString noLabel;
    wxString okLabel;
    wxString cancelLabel;
};

// Answers a message box with the given id and records it.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
public:
    ExpectMessageBox(int answer, SeenMessageBox& seen) : answer_(answer), seen_(&seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        seen_->caption = dialog->GetCaption();
        seen_->message = dialog->GetMessage();
        seen_->style = dialog->GetMessageDialogStyle();
        seen_->yesLabel = ButtonText(dialog->GetYesLabel());
        seen_->noLabel = ButtonText(dialog->GetNoLabel());
        seen_->okLabel = ButtonText(dialog->GetOKLabel());
        seen_->cancelLabel = ButtonText(dialog->GetCancelLabel());
        return answer_;
    }

private:
    int answer_;
    SeenMessageBox* seen_;
};

// Answers a file dialog with OK for the path. The toolkit's chooser takes the folder part in a
// later turn of the event loop, so the dialog's path is awaited before answering.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog> {
public:
    explicit ExpectFileDialog(const wxString& path) : path_(path) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        dialog->SetPath(path_);
        for (int turn = 0; turn < kMostTurns && dialog->GetPath() != path_; ++turn)
            wxTheApp->Yield(true);
        EXPECT_EQ(dialog->GetPath(), path_);
        return wxID_OK;
    }

private:
    static constexpr int kMostTurns = 100000;
    wxString path_;
};
