#pragma once

#include <wx/dirdlg.h>
#include <wx/modalhook.h>
#include <wx/testing.h>

// Answers the folder dialog with the folder, as accepting the native chooser leaves it.
class ExpectFolderChoice : public wxExpectModalBase<wxDirDialog, ExpectFolderChoice> {
public:
    explicit ExpectFolderChoice(const wxString& folder) : folder_(folder) {}

protected:
    int OnInvoked(wxDirDialog* dialog) const override {
        dialog->wxDirDialogBase::SetPath(folder_);
        return wxID_OK;
    }

private:
    wxString folder_;
};
