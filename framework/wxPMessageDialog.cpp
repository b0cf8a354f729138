/*
 * Shows a message box that ends its modal loop with the message result of the pressed standard
 * button. The constructor adds the icon chosen by the style and the message. When a check-box
 * label is given, it adds the check box and, when at least two choices are given, that many radio
 * buttons, which stay disabled until the box is checked. It then adds the standard buttons the
 * style asks for. OnChecked keeps the radios enabled exactly while the box is checked, and with
 * keepNoUnremembered it disables No during that time. IsChecked and GetChoice report the state
 * after the box ends.
 */
#include "framework/wxPMessageDialog.h"

#include "framework/DialogLayout.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {
constexpr int kBorder = 10;
// Only these bits reach CreateStdDialogButtonSizer; icon bits and all others are masked off.
constexpr long kButtonStyles = wxOK | wxCANCEL | wxYES_NO | wxNO_DEFAULT | wxCANCEL_DEFAULT;

// Exclamation is tested first, so a style with both exclamation and hand gets the warning icon;
// with no icon bit it falls back to information.
wxArtID IconOfStyle(long style) {
    if ((style & wxICON_EXCLAMATION) != 0) {
        return wxART_WARNING;
    }
    if ((style & wxICON_HAND) != 0) {
        return wxART_ERROR;
    }
    if ((style & wxICON_QUESTION) != 0) {
        return wxART_QUESTION;
    }
    return wxART_INFORMATION;
}

// Counts leading non-empty choices and stops at the first empty one. Fewer than two count as none:
// {"A","B",""} gives 2, but {"A",""} gives 0.
int CountChoices(const HideableMessageOptions& options) {
    int count = 0;
    while (count < kMaxMessageChoices && !options.choices[count].empty()) {
        ++count;
    }
    return count >= 2 ? count : 0;
}
} // namespace

wxPMessageDialog::wxPMessageDialog(wxWindow* parent, const wxString& message,
                                   const wxString& caption, long style,
                                   const HideableMessageOptions& options)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      keepNoUnremembered_(options.keepNoUnremembered) {
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* messageLine = new wxBoxSizer(wxHORIZONTAL);
    messageLine->Add(
        new wxStaticBitmap(this, wxID_ANY,
                           wxArtProvider::GetBitmap(IconOfStyle(style), wxART_MESSAGE_BOX)),
        0, wxRIGHT, kBorder);
    messageLine->Add(new wxStaticText(this, wxID_ANY, message), 1, wxALIGN_CENTER_VERTICAL);
    content->Add(messageLine, 0, wxALL | wxEXPAND, kBorder);

    if (!options.checkBoxLabel.empty()) {
        content->Add(new wxStaticLine(this), 0, wxLEFT | wxRIGHT | wxEXPAND, kBorder);
        checkBox_ = new wxCheckBox(this, wxID_ANY, options.checkBoxLabel);
        content->Add(checkBox_, 0, wxALL, kBorder);
        checkBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChecked(); });
        const int choices = CountChoices(options);
        for (int i = 0; i < choices; ++i) {
            auto* button = new wxRadioButton(this, wxID_ANY, options.choices[i], wxDefaultPosition,
                                             wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
            // The button whose index equals options.answer starts selected.
            button->SetValue(i == options.answer);
            // Radios stay disabled until the check box is ticked; OnChecked enables them.
            button->Disable();
            content->Add(button, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
            choiceButtons_.push_back(button);
        }
    }

    // The sizer is added only when the call returns one.
    if (wxStdDialogButtonSizer* buttons = CreateStdDialogButtonSizer(style & kButtonStyles)) {
        TranslateStandardButtons(*buttons);
        content->Add(buttons, 0, wxALL | wxEXPAND, kBorder);
    }
    SetSizerAndFit(content);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        const int id = event.GetId();
        // Only the four standard ids end the box; other button events are skipped so their own
        // handlers still run.
        if (id == wxID_OK || id == wxID_YES || id == wxID_NO || id == wxID_CANCEL) {
            EndModal(MessageResultOfButton(id));
        } else {
            event.Skip();
        }
    });
    // The close box and Escape end the box as Cancel does.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(kMessageCancel); });
}

bool wxPMessageDialog::IsChecked() const {
    return checkBox_ != nullptr && checkBox_->GetValue();
}

// Returns the index of the selected radio, or -1 when there are no radios or none is selected.
int wxPMessageDialog::GetChoice() const {
    for (size_t i = 0; i < choiceButtons_.size(); ++i) {
        if (choiceButtons_[i]->GetValue()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void wxPMessageDialog::OnChecked() {
    const bool checked = IsChecked();
    for (wxRadioButton* button : choiceButtons_) {
        button->Enable(checked);
    }
    // With this option, No cannot be pressed while the box is checked, so a checked box is
    // confirmed only through the other buttons.
    if (keepNoUnremembered_) {
        if (wxWindow* no = FindWindow(wxID_NO)) {
            no->Enable(!checked);
        }
    }
}
