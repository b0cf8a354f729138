#include "app/BatchAdditionResultsDialog.h"

#include "framework/DialogLayout.h"
#include "framework/Translations.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kBorder = 6;
constexpr int kParentShare = 60; // percent of the parent's width and height

} // namespace

BatchAdditionResultsDialog::BatchAdditionResultsDialog(wxWindow* parent,
                                                       const ImageAdditionList& results)
    : wxDialog(parent, wxID_ANY, translate("Batch Addition Results"), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    wxArrayString added;
    wxArrayString rejected;
    for (const ImageAddition& result : results)
        (result.added ? added : rejected).Add(DescribeAddition(result));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                translate("The following files have been added to the batch:")),
               0, wxALL, kBorder);
    added_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, added);
    sizer->Add(added_, 1, wxEXPAND | wxLEFT | wxRIGHT, kBorder);
    auto* rejectedText = new wxStaticText(
        this, wxID_ANY,
        translate("The following files have not been added to the batch (Not an image or "
                  "unsupported format):"));
    sizer->Add(rejectedText, 0, wxALL, kBorder);
    // A path with its reason may be wider than the box.
    rejected_ =
        new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, rejected, wxLB_HSCROLL);
    sizer->Add(rejected_, 1, wxEXPAND | wxLEFT | wxRIGHT, kBorder);
    auto* ok = new wxButton(this, wxID_OK, translate("OK"));
    ok->SetDefault();
    sizer->Add(ok, 0, wxALIGN_CENTER | wxALL, kBorder);
    for (wxListBox* list : {added_, rejected_})
        list->Bind(wxEVT_KEY_DOWN, &BatchAdditionResultsDialog::OnListKey, this);
    if (rejected.empty()) {
        rejectedText->Hide();
        rejected_->Hide();
    }
    // The share of the parent's size never makes the dialog smaller than its controls.
    SetSizerAndFit(sizer);
    if (parent != nullptr) {
        const wxSize size = parent->GetSize();
        SetSize(size.GetWidth() * kParentShare / 100, size.GetHeight() * kParentShare / 100);
    }
    CentreOnModalParent(*this);
}

void BatchAdditionResultsDialog::OnListKey(wxKeyEvent& event) {
    // GTK's list box keeps Return for itself; in this dialog the lists are only read, and Return
    // presses the default button wherever the focus is.
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
        event.Skip();
        return;
    }
    if (auto* button = dynamic_cast<wxButton*>(GetDefaultItem())) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        button->Command(click);
    }
}
