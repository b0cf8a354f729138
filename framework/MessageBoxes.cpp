/*
 * Wraps TranslatedMessageDialog in modal boxes whose captions default to the application's name;
 * only ShowMessageBox derives the caption and icon from the kind.
 */
#include "framework/MessageBoxes.h"

#include "framework/TranslatedMessageDialog.h"
#include "framework/Translations.h"

#include <wx/app.h>

wxString ApplicationName() {
    return wxTheApp != nullptr ? wxTheApp->GetAppName() : wxString();
}

wxString MessageCaption(MessageKind kind) {
    // For an application named App and the error kind, this gives "App - Error".
    return ApplicationName() + " - " +
           (kind == kMessageError ? translate("Error") : translate("Warning"));
}

void ShowMessageBox(MessageKind kind, const wxString& message, wxWindow* parent,
                    const wxString& caption) {
    long style = wxOK | wxCENTRE;
    wxString title = caption;
    if (!caption.empty()) {
        // A caller's caption also drops the kind's icon.
        style |= wxICON_NONE;
    } else {
        title = MessageCaption(kind);
        style |= kind == kMessageError ? wxICON_ERROR : wxICON_WARNING;
    }
    TranslatedMessageDialog box(parent, message, title, style);
    box.ShowModal();
}

void ShowWarning(const wxString& message, wxWindow* parent, const wxString& caption) {
    ShowMessageBox(kMessageWarning, message, parent, caption);
}

bool AskYesNo(const wxString& message, wxWindow* parent, const wxString& caption) {
    TranslatedMessageDialog box(parent, message, caption.empty() ? ApplicationName() : caption,
                                wxYES_NO | wxICON_QUESTION | wxCENTRE);
    // Any answer but Yes, including closing the box, counts as No.
    return box.ShowModal() == wxID_YES;
}
