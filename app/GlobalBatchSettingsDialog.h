#pragma once

// Asks, before a batch runs, where the results go, in which format, and what happens to files
// that already exist. Start Batch checks the answers and can create a missing folder.

#include "document/FilterDoc.h"

#include <wx/dialog.h>

class wxButton;
class wxChoice;
class wxRadioBox;
class wxSizer;
class wxTextCtrl;

class GlobalBatchSettingsDialog : public wxDialog {
public:
    // largeItems: an item of the batch is wider or higher than 65500 pixels. An empty folder
    // shows the one confirmed last; an empty format key selects the first format.
    GlobalBatchSettingsDialog(wxWindow* parent, const wxString& folder, const wxString& formatKey,
                              FileExistsAction action, bool largeItems);

    wxString GetFolder() const;
    wxString GetFormatKey() const;
    FileExistsAction GetFileExistsAction() const;

    wxTextCtrl* GetFolderText() const { return folderText_; }
    wxButton* GetBrowseButton() const { return browseButton_; }
    wxChoice* GetFormatChoice() const { return formatChoice_; }
    wxButton* GetOptionsButton() const { return optionsButton_; }
    wxRadioBox* GetActionBox() const { return actionBox_; }

    // Run by Start Batch: refuses a format that cannot hold the large items and a folder that
    // is invalid or cannot be created (logged as errors), offers to create a missing folder,
    // and remembers the confirmed folder.
    bool Validate() override;

private:
    wxSizer* CreateFolderGroup(const wxString& folder);
    wxSizer* CreateFormatGroup(const wxString& formatKey);
    void UpdateOptionsButton();
    // False when the user declined or the folder could not be made.
    bool EnsureFolderExists(const wxString& fullPath);

    void OnBrowse(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnFormatChoice(wxCommandEvent& event);

    bool largeItems_;
    wxTextCtrl* folderText_ = nullptr;
    wxButton* browseButton_ = nullptr;
    wxChoice* formatChoice_ = nullptr;
    wxButton* optionsButton_ = nullptr;
    wxRadioBox* actionBox_ = nullptr;
};

// Shows the dialog over the values. On Start Batch returns true with the folder as typed, the
// chosen format key and action, and the create-subfolders flag cleared (the dialog offers no
// control for it); otherwise returns false with the values unchanged.
bool RunGlobalBatchSettingsDialog(wxWindow* parent, wxString& folder, bool& createSubfolders,
                                  wxString& formatKey, FileExistsAction& action, bool largeItems);
