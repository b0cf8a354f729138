/*
 * Builds a resizable box with an icon, the last message, a row holding Details and OK, and beneath
 * it a read-only, word-wrapped text of every message joined by newlines. The details start hidden
 * and are shown or hidden through ShowDialogDetails. Return is caught before any button sees it
 * and is answered as OK.
 */
#include "framework/LogMessagesDialog.h"

#include "framework/DialogLayout.h"
#include "framework/Translations.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kBorder = 10;
// The message and the details are wrapped at about this many average characters.
constexpr int kWidthInCharacters = 70;
constexpr int kDetailsHeightInLines = 10;

// Error outranks warning when both bits are set; a style with neither gets the information icon.
wxArtID IconOfStyle(long style) {
    if (style & wxICON_ERROR)
        return wxART_ERROR;
    if (style & wxICON_WARNING)
        return wxART_WARNING;
    return wxART_INFORMATION;
}

} // namespace

LogMessagesDialog::LogMessagesDialog(wxWindow* parent, const wxArrayString& messages,
                                     const wxString& caption, long style)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // Both the message and the details use this pixel width: with an average character of 7
    // pixels, it is 490.
    const int width = kWidthInCharacters * GetCharWidth();
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY,
                                wxArtProvider::GetBitmap(IconOfStyle(style), wxART_MESSAGE_BOX)));
    // An empty list gives a blank message.
    message_ = new wxStaticText(this, wxID_ANY, messages.empty() ? wxString() : messages.Last());
    message_->Wrap(width);
    top->Add(message_, 1, wxLEFT, kBorder);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    detailsButton_ = new wxButton(this, wxID_ANY, DetailsButtonLabel(false));
    buttons->Add(detailsButton_);
    // Pushes OK to the right edge, away from Details.
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, translate("OK"));
    buttons->Add(ok);

    // Word-wrapped, not a list of one-line rows: a long path in a message stays readable whole.
    details_ = new wxTextCtrl(this, wxID_ANY, wxJoin(messages, '\n', 0), wxDefaultPosition,
                              wxSize(width, kDetailsHeightInLines * GetCharHeight()),
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(top, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBorder);
    layout->Add(buttons, 0, wxEXPAND | wxALL, kBorder);
    // Proportion 1 makes the details the only part that grows when the box is resized.
    layout->Add(details_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    SetSizer(layout);
    // Hidden before Fit, so the first size leaves room only for the message and the buttons.
    layout->Hide(details_);
    ok->SetDefault();
    ok->SetFocus();
    Fit();
    CentreOnModalParent(*this);

    detailsButton_->Bind(wxEVT_BUTTON, &LogMessagesDialog::OnDetails, this);
    Bind(wxEVT_CHAR_HOOK, &LogMessagesDialog::OnCharHook, this);
}

void LogMessagesDialog::ShowDetails(bool show) {
    ShowDialogDetails(*this, *detailsButton_, *details_, show);
}

bool LogMessagesDialog::AreDetailsShown() const {
    return details_->IsShown();
}

void LogMessagesDialog::OnDetails(wxCommandEvent&) {
    ShowDetails(!AreDetailsShown());
}

void LogMessagesDialog::OnCharHook(wxKeyEvent& event) {
    // Return answers the box as in every message box, also where the toolkit would have it
    // press the focused Details button; Space still presses that.
    const int key = event.GetKeyCode();
    // Modified keys such as Shift+Return fall through to the toolkit.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.GetModifiers() == wxMOD_NONE) {
        // Processed as if OK were clicked, so the dialog's standard OK handling closes it.
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        press.SetEventObject(this);
        ProcessWindowEvent(press);
        return;
    }
    event.Skip();
}
