#pragma once

// The message box of the hideable notices: an icon and the message, a check
// box to hide it for good, optional choices, and the standard buttons of the
// style. Any button ends it with its message-box result (HideableMessage.h).

#include "framework/HideableMessage.h"

#include <vector>
#include <wx/dialog.h>

class wxCheckBox;
class wxRadioButton;

class wxPMessageDialog : public wxDialog {
public:
    wxPMessageDialog(wxWindow* parent, const wxString& message, const wxString& caption, long style,
                     const HideableMessageOptions& options);

    // Null when the label is empty.
    wxCheckBox* GetCheckBox() const { return checkBox_; }
    bool IsChecked() const;
    // The selected choice; -1 without choices.
    int GetChoice() const;
    const std::vector<wxRadioButton*>& GetChoiceButtons() const { return choiceButtons_; }

private:
    void OnChecked();

    wxCheckBox* checkBox_ = nullptr;
    std::vector<wxRadioButton*> choiceButtons_;
    bool keepNoUnremembered_;
};
