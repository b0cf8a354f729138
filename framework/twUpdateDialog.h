#pragma once

// The question whether to go to the download page of a found update, with the server's notes
// on it behind a Details button.

#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

class twUpdateDialog : public wxDialog {
public:
    // Ends with wxID_YES or wxID_NO; the details start hidden.
    twUpdateDialog(wxWindow* parent, const wxString& message, const wxString& details);

    void ShowDetails(bool show);
    bool AreDetailsShown() const;

private:
    void OnYes(wxCommandEvent& event);
    void OnNo(wxCommandEvent& event);
    void OnDetails(wxCommandEvent& event);

    wxButton* detailsButton_ = nullptr;
    wxTextCtrl* details_ = nullptr;
};
