#pragma once

// Drives the batch settings dialog as the user does: clicks sent as the controls send them,
// and a dialog expectation that hands the shown dialog to the test.

#include "app/GlobalBatchSettingsDialog.h"

#include <functional>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/testing.h>

// What the user's click on a control sends.
inline void Send(wxWindow* control, wxEventType type, int selection = -1) {
    ASSERT_NE(control, nullptr);
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    if (selection >= 0)
        event.SetInt(selection);
    control->GetEventHandler()->ProcessEvent(event);
}

inline void ChooseFormat(GlobalBatchSettingsDialog& dialog, int entry) {
    dialog.GetFormatChoice()->SetSelection(entry);
    Send(dialog.GetFormatChoice(), wxEVT_CHOICE, entry);
}

// Chooses the entry of the format with that key.
inline void ChooseFormatKey(GlobalBatchSettingsDialog& dialog, const wxString& key) {
    for (unsigned entry = 0; entry < dialog.GetFormatChoice()->GetCount(); ++entry) {
        ChooseFormat(dialog, static_cast<int>(entry));
        if (dialog.GetFormatKey() == key)
            return;
    }
    ADD_FAILURE() << "no entry for " << key;
}

// True when the dialog closed: a dialog that stays open is still shown.
inline bool PressStartBatch(GlobalBatchSettingsDialog& dialog) {
    dialog.Show();
    Send(dialog.FindWindow(wxID_OK), wxEVT_BUTTON);
    return !dialog.IsShown();
}

// Does what the test asks in the shown dialog and ends it with the code the test returns.
class UseBatchSettings : public wxExpectModalBase<GlobalBatchSettingsDialog, UseBatchSettings> {
public:
    explicit UseBatchSettings(std::function<int(GlobalBatchSettingsDialog&)> use)
        : use_(std::move(use)) {}

protected:
    int OnInvoked(GlobalBatchSettingsDialog* dialog) const override {
        const int code = use_(*dialog);
        dialog->Hide();
        return code;
    }

private:
    std::function<int(GlobalBatchSettingsDialog&)> use_;
};
