#include "framework/MessageBoxes.h"

#include "framework/Translations.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

wxString ApplicationName() {
    return wxTheApp != nullptr ? wxTheApp->GetAppName() : wxString();
}

void ShowMessageBox(MessageKind kind, const wxString& message, wxWindow* parent,
                    const wxString& caption) {
    long style = wxOK | wxCENTRE;
    wxString title = caption;
    if (!caption.empty()) {
        style |= wxICON_NONE;
    } else if (kind == kMessageError) {
        title = ApplicationName() + " - " + translate("Error");
        style |= wxICON_ERROR;
    } else {
        title = ApplicationName() + " - " + translate("Warning");
        style |= wxICON_WARNING;
    }
    wxMessageDialog box(parent, message, title, style);
    box.ShowModal();
}

void ShowWarning(const wxString& message, wxWindow* parent, const wxString& caption) {
    ShowMessageBox(kMessageWarning, message, parent, caption);
}

bool AskYesNo(const wxString& message, wxWindow* parent, const wxString& caption) {
    wxMessageDialog box(parent, message, caption.empty() ? ApplicationName() : caption,
                        wxYES_NO | wxICON_QUESTION | wxCENTRE);
    return box.ShowModal() == wxID_YES;
}
