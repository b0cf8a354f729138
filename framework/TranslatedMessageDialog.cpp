/*
 * Makes message boxes whose Yes, No, Cancel and OK labels come from the program's translations,
 * with mnemonics added, and shows them with their caption kept as the title. ShowTranslatedMessage
 * builds one and turns the toolkit's button result into a wxMessageBox answer.
 */
#include "framework/TranslatedMessageDialog.h"

#include "framework/HideableMessage.h"
#include "framework/Mnemonics.h"
#include "framework/RealizedWindowTitle.h"
#include "framework/Translations.h"

#include <vector>

TranslatedMessageDialog::TranslatedMessageDialog(wxWindow* parent, const wxString& message,
                                                 const wxString& caption, long style)
    : wxMessageDialog(parent, message, caption, style) {
    std::vector<wxString> labels = {translate("Yes"), translate("No"), translate("Cancel"),
                                    translate("OK")};
    AssignMnemonics(labels, wxString());
    SetYesNoCancelLabels(labels[0], labels[1], labels[2]);
    SetOKLabel(labels[3]);
}

int TranslatedMessageDialog::ShowModal() {
    // The toolkit takes a caption that reads as its own default for no caption at all.
    const RealizedWindowTitle title(*this, GetTitle());
    // The title object above lives until the modal loop returns.
    return wxMessageDialog::ShowModal();
}

int ShowTranslatedMessage(const wxString& message, const wxString& caption, long style,
                          wxWindow* parent) {
    TranslatedMessageDialog box(parent, message, caption, style);
    return MessageResultOfButton(box.ShowModal());
}
