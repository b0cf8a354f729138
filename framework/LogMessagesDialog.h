#pragma once

// The box in which the log shows several messages at once: the last one, which sums up what
// went wrong, and behind a Details button all of them in the order they came, each wrapped
// to the box's width so that no line is cut at its edge.

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

class LogMessagesDialog : public wxDialog {
public:
    // The style's icon bit chooses the icon; the details start hidden.
    LogMessagesDialog(wxWindow* parent, const wxArrayString& messages, const wxString& caption,
                      long style);

    void ShowDetails(bool show);
    bool AreDetailsShown() const;

    // For tests.
    wxStaticText* GetMessageText() const { return message_; }
    wxTextCtrl* GetDetails() const { return details_; }
    wxButton* GetDetailsButton() const { return detailsButton_; }

private:
    void OnDetails(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxStaticText* message_ = nullptr;
    wxButton* detailsButton_ = nullptr;
    wxTextCtrl* details_ = nullptr;
};
