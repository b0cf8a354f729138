/*
 * Asks a yes/no question beside a question icon and ends the modal loop with wxID_YES or wxID_NO.
 * A Details button shows or hides a read-only text of the details below the buttons. The
 * constructor puts everything in one vertical sizer and hides the details before fitting, then
 * binds the three buttons. Showing and hiding go through ShowDialogDetails, and the toggle reads
 * the text control's visibility rather than keeping its own flag.
 */
#include "framework/twUpdateDialog.h"

#include "framework/DialogLayout.h"
#include "framework/MessageBoxes.h"
#include "framework/Translations.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kBorder = 10;
constexpr int kButtonGap = 25;
constexpr int kDetailsWidthInCharacters = 82;
constexpr int kDetailsHeightInLines = 10;

} // namespace

twUpdateDialog::twUpdateDialog(wxWindow* parent, const wxString& message, const wxString& details)
    : wxDialog(parent, wxID_ANY, ApplicationName()) {
    auto* question = new wxBoxSizer(wxHORIZONTAL);
    question->Add(new wxStaticBitmap(this, wxID_ANY,
                                     wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)));
    question->Add(new wxStaticText(this, wxID_ANY, message), 0, wxLEFT, kBorder);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_YES, translate("Yes")));
    buttons->Add(new wxButton(this, wxID_NO, translate("No")));
    // The fixed square spacer keeps at least kButtonGap pixels between No and Details; the stretch
    // spacer then pushes Details to the right edge.
    buttons->Add(kButtonGap, kButtonGap);
    buttons->AddStretchSpacer();
    detailsButton_ = new wxButton(this, wxID_ANY, DetailsButtonLabel(false));
    buttons->Add(detailsButton_);

    wxString text = details;
    // The details arrive with <br> breaks, which the plain text control would show literally;
    // "a<br>b" becomes two lines.
    text.Replace("<br>", "\n");
    details_ = new wxTextCtrl(
        this, wxID_ANY, text, wxDefaultPosition,
        wxSize(kDetailsWidthInCharacters * GetCharWidth(), kDetailsHeightInLines * GetCharHeight()),
        wxTE_MULTILINE | wxTE_READONLY);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(question, 0, wxLEFT | wxRIGHT | wxTOP, kBorder);
    layout->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBorder);
    layout->Add(buttons, 0, wxEXPAND | wxALL, kBorder);
    layout->Add(details_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    SetSizer(layout);
    // Hidden after SetSizer but before Fit, so Fit sizes the dialog without the details; the
    // control's proportion of 1 lets it take the extra height when it is shown.
    layout->Hide(details_);
    // Escape gives wxID_NO, the same result as the No button.
    SetEscapeId(wxID_NO);
    Fit();
    Centre();

    Bind(wxEVT_BUTTON, &twUpdateDialog::OnYes, this, wxID_YES);
    Bind(wxEVT_BUTTON, &twUpdateDialog::OnNo, this, wxID_NO);
    detailsButton_->Bind(wxEVT_BUTTON, &twUpdateDialog::OnDetails, this);
}

void twUpdateDialog::ShowDetails(bool show) {
    ShowDialogDetails(*this, *detailsButton_, *details_, show);
}

bool twUpdateDialog::AreDetailsShown() const {
    return details_->IsShown();
}

void twUpdateDialog::OnYes(wxCommandEvent&) {
    EndModal(wxID_YES);
}

void twUpdateDialog::OnNo(wxCommandEvent&) {
    EndModal(wxID_NO);
}

void twUpdateDialog::OnDetails(wxCommandEvent&) {
    // The current visibility decides the next state, so each click flips it.
    ShowDetails(!AreDetailsShown());
}
