#pragma once

// Message boxes whose buttons speak the program's language. The toolkit labels
// its stock buttons in the process's locale, which the program keeps at "C" so
// that numbers read and write alike everywhere; so the buttons take their texts
// from the program's own translations instead.

#include <wx/msgdlg.h>

class TranslatedMessageDialog : public wxMessageDialog {
public:
    TranslatedMessageDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                            long style);

    // Shows the box with its caption as its title, whatever the caption reads.
    int ShowModal() override;
};

// A TranslatedMessageDialog answered as wxMessageBox answers: wxYES, wxNO, wxOK or wxCANCEL.
int ShowTranslatedMessage(const wxString& message, const wxString& caption, long style,
                          wxWindow* parent = nullptr);
