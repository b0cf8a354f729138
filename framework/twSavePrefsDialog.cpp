/*
 * Decides whether the save options dialog appears, and builds it from a page chosen by format key,
 * adding a separator and the shift-only check box unless the dialog always shows. OK stores the
 * check box and then the page's values before the dialog closes; Cancel stores nothing. Shift is
 * read through a replaceable function pointer, so tests can stand in for the keyboard.
 */
#include "framework/twSavePrefsDialog.h"

#include "framework/DialogLayout.h"
#include "framework/SaveOptionPages.h"
#include "framework/SaveOptions.h"
#include "framework/Translations.h"
#include "framework/twPrefsPanel.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/utils.h>

namespace {
constexpr int kSeparatorSpace = 10;

bool ShiftFromKeyboard() {
    return wxGetKeyState(WXK_SHIFT);
}

// A function-local static: it starts as the keyboard reader and SetShiftKeyProbe replaces it in
// place.
ShiftKeyProbe& CurrentShiftProbe() {
    static ShiftKeyProbe probe = ShiftFromKeyboard;
    return probe;
}

// Any key other than "jpg" and "png" is titled TIFF, as CreatePage builds the TIFF page for it.
wxString FormatName(const wxString& formatKey) {
    if (formatKey == "jpg") {
        return "JPEG";
    }
    if (formatKey == "png") {
        return "PNG";
    }
    return "TIFF";
}

twPrefsPanel* CreatePage(wxWindow* parent, const wxString& formatKey, const BasicImageInfo* image) {
    if (formatKey == "jpg") {
        return CreateJpegPrefsPanel(parent);
    }
    if (formatKey == "png") {
        return CreatePngPrefsPanel(parent);
    }
    // Only the TIFF page receives the image, which may be null.
    return CreateTiffPrefsPanel(parent, image);
}
} // namespace

twSavePrefsDialog::twSavePrefsDialog(wxWindow* parent, const wxString& formatKey, bool always,
                                     const BasicImageInfo* image)
    : wxDialog(parent, wxID_ANY, wxString::Format(translate("%s Options"), FormatName(formatKey))) {
    auto* content = new wxBoxSizer(wxVERTICAL);
    page_ = CreatePage(this, formatKey, image);
    content->Add(page_, 1, wxEXPAND);
    if (!always) {
        // Unqualified, the dialog's own GetDefaultBorder would give its border style.
        const int border = ::GetDefaultBorder();
        content->AddSpacer(kSeparatorSpace);
        content->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, border);
        content->AddSpacer(kSeparatorSpace);
        shiftOnly_ = new wxCheckBox(this, wxID_ANY,
                                    translate("Only show this dialog when the shift key is down"));
        // The box starts ticked when the dialog is already set to hide.
        shiftOnly_->SetValue(IsSaveOptionsDialogHidden());
        content->Add(shiftOnly_, 0, wxLEFT | wxRIGHT, border);
        content->AddSpacer(border);
    }
    SetSizerAndFit(CreateOkCancelSizer(this, content, true));

    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& event) {
            Apply();
            // Skip lets the dialog's default OK handling still end the modal loop with wxID_OK
            // after the values are stored.
            event.Skip();
        },
        wxID_OK);
}

void twSavePrefsDialog::Apply() {
    // The hide setting is written only when the box differs from it.
    if (shiftOnly_ != nullptr && shiftOnly_->GetValue() != IsSaveOptionsDialogHidden()) {
        SetSaveOptionsDialogHidden(shiftOnly_->GetValue());
    }
    page_->Apply();
}

bool ShowSaveOptionsDialog(wxWindow* parent, const wxString& formatKey, bool always,
                           const BasicImageInfo* image) {
    // A format without options needs no dialog and counts as not cancelled.
    if (!HasSaveOptions(formatKey)) {
        return true;
    }
    // With the dialog hidden and Shift up, Save As goes ahead without it; with Shift down it
    // shows.
    if (!always && IsSaveOptionsDialogHidden() && !CurrentShiftProbe()()) {
        return true;
    }
    twSavePrefsDialog dialog(parent, formatKey, always, image);
    dialog.Centre();
    return dialog.ShowModal() == wxID_OK;
}

void SetShiftKeyProbe(ShiftKeyProbe probe) {
    // Null restores the keyboard reader.
    CurrentShiftProbe() = probe != nullptr ? probe : ShiftFromKeyboard;
}
