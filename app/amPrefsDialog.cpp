/*
 * Builds the modal preferences dialog, with the presets page and the image-formats page in a
 * notebook above OK and Cancel. On OK, both pages apply their edits and the host refreshes its
 * preset lists. The page showing at OK is remembered for the rest of the run, and
 * ForgetPreferencesPages resets it.
 */
#include "app/amPrefsDialog.h"

#include "app/BatchHost.h"
#include "app/amFormatPrefsPanel.h"
#include "app/amPresetPrefsPanel.h"
#include "framework/DialogLayout.h"
#include "framework/Mnemonics.h"
#include "framework/Translations.h"

#include <wx/notebook.h>
#include <wx/sizer.h>

namespace {

constexpr const char* kNotebookName = "notebook";
const wxSize kNotebookMinimumSize(320, 320);

// The page shown when the dialog last closed with OK in this run.
int& LastShownPage() {
    // A function-local static starts at 0, the first page, and lives for the whole run; only OnOk
    // and ForgetPreferencesPages change it.
    static int page = 0;
    return page;
}

} // namespace

amPrefsDialog::amPrefsDialog(wxWindow* parent, BatchHost& host)
    : wxDialog(parent, wxID_ANY, translate("Preferences")), host_(host) {
    notebook_ = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, kNotebookName);
    presetsPage_ = new amPresetPrefsPanel(notebook_, host.GetSelectedMethodIndex());
    formatsPage_ = new amFormatPrefsPanel(notebook_);
    notebook_->AddPage(presetsPage_, translate("Presets"));
    notebook_->AddPage(formatsPage_, translate("Image Formats"));
    // At least that size, and larger where a page's controls need more.
    wxSize minimum = kNotebookMinimumSize;
    // IncTo keeps the larger value on each axis separately. For example, a best size of 400x280
    // gives a minimum of 400x320.
    minimum.IncTo(notebook_->GetBestSize());
    notebook_->SetMinSize(minimum);
    // Reopens on the page that was showing when OK was last pressed; Cancel leaves the remembered
    // page as it was.
    notebook_->SetSelection(static_cast<size_t>(LastShownPage()));

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(notebook_, 1, wxEXPAND);
    SetSizer(CreateOkCancelSizer(this, content, true));
    Fit();
    AssignControlMnemonics(this, {}, wxString(), true);

    Bind(wxEVT_BUTTON, &amPrefsDialog::OnOk, this, wxID_OK);
}

void amPrefsDialog::OnOk(wxCommandEvent& event) {
    // The page is recorded before the pages apply their edits, so it is kept even if applying has
    // side effects.
    LastShownPage() = notebook_->GetSelection();
    presetsPage_->Apply();
    formatsPage_->Apply();
    // Runs after both pages have applied, so the refreshed preset lists read the settings just
    // written.
    host_.RefreshPresetLists();
    // The dialog's own handling closes it.
    event.Skip();
}

void ShowPreferencesDialog(wxWindow* parent, BatchHost& host) {
    amPrefsDialog dialog(parent, host);
    CentreOnModalParent(dialog);
    dialog.ShowModal();
}

void ForgetPreferencesPages() {
    LastShownPage() = 0;
    amFormatPrefsPanel::ForgetShownPage();
}
