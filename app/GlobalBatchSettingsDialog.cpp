/*
 * Builds the batch settings dialog from three groups in one column: the output folder with Browse,
 * the output format with Options, and the file-exists radio box. The OK button is relabelled Start
 * Batch, and wxDialog runs Validate on it before closing. Validate checks the format against large
 * items and the folder name, creates a missing folder if the user agrees, and stores the folder.
 * RunGlobalBatchSettingsDialog copies the results back only on Start Batch.
 */
#include "app/GlobalBatchSettingsDialog.h"

#include "app/OutputFolder.h"
#include "app/OutputFormatChoice.h"
#include "framework/DialogLayout.h"
#include "framework/LayoutDirection.h"
#include "framework/MessageBoxes.h"
#include "framework/Mnemonics.h"
#include "framework/OutsideText.h"
#include "framework/RadioBoxKeys.h"
#include "framework/SaveOptions.h"
#include "framework/Translations.h"
#include "framework/twSavePrefsDialog.h"
#include "imagelib/codecs/FormatCodecRegistry.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

// The dialog is resizable but has no minimize or maximize box.
constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
constexpr const char* kFolderTextName = "text";
constexpr int kActionColumns = 1;
// An ordinary output path, in average characters, that the folder text shows whole.
constexpr int kFolderTextCharacters = 50;

// Inside a window's members the window's own GetDefaultBorder, a border style, would hide the
// layout's spacing.
int Border() {
    return GetDefaultBorder();
}

} // namespace

GlobalBatchSettingsDialog::GlobalBatchSettingsDialog(wxWindow* parent, const wxString& folder,
                                                     const wxString& formatKey,
                                                     FileExistsAction action, bool largeItems)
    : wxDialog(parent, wxID_ANY, translate("Batch Settings"), wxDefaultPosition, wxDefaultSize,
               kDialogStyle, "dialog"),
      largeItems_(largeItems) {
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(CreateFolderGroup(folder), 0, wxEXPAND);
    content->AddSpacer(Border());
    content->Add(CreateFormatGroup(formatKey), 0, wxEXPAND);
    content->AddSpacer(Border());
    // These labels are in the order of the FileExistsAction values, because the selected index is
    // returned unchanged as the action.
    const wxString actions[] = {translate("Don't resample image"), translate("Create unique name"),
                                translate("Overwrite existing file")};
    actionBox_ = new wxRadioBox(
        this, wxID_ANY, translate("If destination file already exists then"), wxDefaultPosition,
        wxDefaultSize, WXSIZEOF(actions), actions, kActionColumns, wxRA_SPECIFY_COLS);
    ChooseWithArrowKeys(*actionBox_);
    // An action outside the box's range leaves the first item selected.
    if (action >= 0 && static_cast<unsigned>(action) < actionBox_->GetCount())
        actionBox_->SetSelection(action);
    content->Add(actionBox_, 0, wxEXPAND);

    SetSizer(CreateOkCancelSizer(this, content, true));
    // Pressing this button calls Validate through wxDialog's OK handling before the dialog ends.
    if (auto* start = dynamic_cast<wxButton*>(FindWindow(wxID_OK)))
        start->SetLabel(translate("Start Batch"));
    // Runs after the relabel, so the mnemonics are assigned to the Start Batch label.
    AssignControlMnemonics(this, {}, wxString(), true);
    // The dialog may be made larger, never smaller than its controls.
    GetSizer()->SetSizeHints(this);
    CentreOnModalParent(*this);

    // Bound only now, because the buttons and the choice exist only after both groups are built.
    browseButton_->Bind(wxEVT_BUTTON, &GlobalBatchSettingsDialog::OnBrowse, this);
    optionsButton_->Bind(wxEVT_BUTTON, &GlobalBatchSettingsDialog::OnOptions, this);
    formatChoice_->Bind(wxEVT_CHOICE, &GlobalBatchSettingsDialog::OnFormatChoice, this);
}

wxSizer* GlobalBatchSettingsDialog::CreateFolderGroup(const wxString& folder) {
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, translate("Output folder"));
    wxStaticBox* box = group->GetStaticBox();
    // The controls are children of the static box rather than of the dialog, as wxStaticBoxSizer
    // recommends.
    folderText_ = new wxTextCtrl(box, wxID_ANY, GetInitialOutputFolder(folder), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, kFolderTextName);
    // Wide enough for kFolderTextCharacters average characters: with an 8-pixel character width,
    // that is 400 pixels of text plus the control's frame.
    folderText_->SetMinSize(
        folderText_->GetSizeFromTextSize(folderText_->GetCharWidth() * kFolderTextCharacters));
    browseButton_ = new wxButton(box, wxID_ANY, translate("Browse..."));
    group->Add(folderText_, 1, wxALIGN_CENTER_VERTICAL | wxALL, Border());
    group->Add(browseButton_, 0, wxALIGN_CENTER_VERTICAL | wxALL, Border());
    return group;
}

wxSizer* GlobalBatchSettingsDialog::CreateFormatGroup(const wxString& formatKey) {
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, translate("Output format"));
    wxStaticBox* box = group->GetStaticBox();
    formatChoice_ = CreateOutputFormatChoice(box);
    // Fixes the choice's width at its best size, which fits its longest format name.
    formatChoice_->SetMinSize(formatChoice_->GetBestSize());
    // With no key, the choice keeps its initial selection.
    if (!formatKey.empty())
        SelectOutputFormat(*formatChoice_, formatKey);
    optionsButton_ = new wxButton(box, wxID_ANY, translate("Options..."));
    group->Add(formatChoice_, 0, wxALIGN_CENTER_VERTICAL | wxALL, Border());
    group->Add(optionsButton_, 0, wxALIGN_CENTER_VERTICAL | wxALL, Border());
    // Needs both the choice and the Options button, so it comes last.
    UpdateOptionsButton();
    return group;
}

wxString GlobalBatchSettingsDialog::GetFolder() const {
    return folderText_->GetValue();
}

wxString GlobalBatchSettingsDialog::GetFormatKey() const {
    return GetSelectedOutputFormat(*formatChoice_);
}

FileExistsAction GlobalBatchSettingsDialog::GetFileExistsAction() const {
    // The radio index is the action; see the label order in the constructor.
    return actionBox_->GetSelection();
}

void GlobalBatchSettingsDialog::UpdateOptionsButton() {
    // Options is enabled only for a format that has save options.
    optionsButton_->Enable(HasSaveOptions(GetFormatKey()));
}

// Validation ---------------------------------------------------------------------------------

bool GlobalBatchSettingsDialog::Validate() {
    // Checked first: a format that cannot hold the batch's large items fails whatever the folder
    // is.
    if (largeItems_ && !FormatSupportsLargeImages(GetFormatKey().utf8_str())) {
        wxLogError("%s", translate("The selected output format does not support large images."));
        return false;
    }
    // A folder the run itself would refuse is not created first.
    const wxString text = GetFolder();
    if (!IsValidFolderName(text)) {
        wxLogError("%s", wxString::Format(translate("'%s' is not a valid folder name."),
                                          IsolateLeftToRight(text)));
        return false;
    }
    // The typed text may be relative, so the existence check, the creation and the stored location
    // all use the full path.
    const wxString fullPath = GetFolderFullPath(text);
    if (!EnsureFolderExists(fullPath))
        return false;
    // Stored only once the folder exists, so the next dialog opened with an empty folder shows it.
    StoreOutputFolderLocation(fullPath);
    return true;
}

bool GlobalBatchSettingsDialog::EnsureFolderExists(const wxString& fullPath) {
    // An existing folder passes without a question.
    if (wxFileName::DirExists(fullPath))
        return true;
    const wxString question = wxString::Format(
        translate("The folder '%s' doesn't exist.\nDo you want this folder to be created now?"),
        IsolateLeftToRight(fullPath));
    // A declined question returns false with nothing logged, while a failed creation is logged
    // below.
    if (!AskYesNo(question, this))
        return false;
    if (CreateFolderPath(fullPath))
        return true;
    wxLogError("%s", wxString::Format(translate("Could not create folder '%s'."),
                                      IsolateLeftToRight(fullPath)));
    return false;
}

// Buttons ------------------------------------------------------------------------------------

void GlobalBatchSettingsDialog::OnBrowse(wxCommandEvent& event) {
    wxDirDialog chooser(this, translate("Choose Folder"), FindExistingFolder(GetFolder()));
    if (chooser.ShowModal() == wxID_OK)
        folderText_->SetValue(ConvertibleText(chooser.GetPath()));
    // Skipped so that other handlers of the button still see the event.
    event.Skip();
}

void GlobalBatchSettingsDialog::OnOptions(wxCommandEvent& event) {
    ShowSaveOptionsDialog(this, GetFormatKey(), true, nullptr);
    event.Skip();
}

void GlobalBatchSettingsDialog::OnFormatChoice(wxCommandEvent& event) {
    UpdateOptionsButton();
    event.Skip();
}

// Running ------------------------------------------------------------------------------------

bool RunGlobalBatchSettingsDialog(wxWindow* parent, wxString& folder, bool& createSubfolders,
                                  wxString& formatKey, FileExistsAction& action, bool largeItems) {
    GlobalBatchSettingsDialog dialog(parent, folder, formatKey, action, largeItems);
    // On Cancel or close, no output value is written.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    folder = dialog.GetFolder();
    createSubfolders = false;
    formatKey = dialog.GetFormatKey();
    action = dialog.GetFileExistsAction();
    return true;
}
