#include "framework/DialogLayout.h"

#include "framework/Translations.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {
constexpr int kDefaultBorder = 6;
constexpr int kButtonBorder = 3;
} // namespace

int GetDefaultBorder() {
    return kDefaultBorder;
}

wxSizer* CreateOkCancelSizer(wxDialog* dialog, wxSizer* content, bool bottomSpace) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(kDefaultBorder);
    sizer->Add(content, 1, wxEXPAND | wxLEFT | wxRIGHT, kDefaultBorder);
    sizer->Add(kDefaultBorder, kDefaultBorder);
    wxStdDialogButtonSizer* buttons = dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    TranslateStandardButtons(*buttons);
    sizer->Add(buttons, 0, wxEXPAND | wxRIGHT, kButtonBorder);
    if (bottomSpace)
        sizer->AddSpacer(kDefaultBorder);
    return sizer;
}

void TranslateStandardButtons(wxStdDialogButtonSizer& buttons) {
    if (wxButton* affirmative = buttons.GetAffirmativeButton())
        affirmative->SetLabel(translate(affirmative->GetId() == wxID_YES ? "Yes" : "OK"));
    if (wxButton* negative = buttons.GetNegativeButton())
        negative->SetLabel(translate("No"));
    if (wxButton* cancel = buttons.GetCancelButton())
        cancel->SetLabel(translate("Cancel"));
}

void AddGroupContent(wxStaticBoxSizer* group, wxSizer* content, int proportion) {
    group->Add(content, proportion, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kDefaultBorder);
}

wxString DetailsButtonLabel(bool detailsShown) {
    return detailsShown ? "<< " + translate("Details") : translate("Details") + " >>";
}

void ShowDialogDetails(wxDialog& dialog, wxButton& button, wxWindow& details, bool show) {
    dialog.GetSizer()->Show(&details, show);
    button.SetLabel(DetailsButtonLabel(show));
    dialog.GetSizer()->SetSizeHints(&dialog);
    dialog.Fit();
}
