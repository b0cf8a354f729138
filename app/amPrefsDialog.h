#pragma once

// The preferences dialog: which built-in presets each method offers, and the save options
// of the image formats.

#include <wx/dialog.h>

class BatchHost;
class amFormatPrefsPanel;
class amPresetPrefsPanel;
class wxCommandEvent;
class wxNotebook;

class amPrefsDialog : public wxDialog {
public:
    amPrefsDialog(wxWindow* parent, BatchHost& host);

private:
    void OnOk(wxCommandEvent& event);

    BatchHost& host_;
    amPresetPrefsPanel* presetsPage_;
    amFormatPrefsPanel* formatsPage_;
    wxNotebook* notebook_;
};

// Options > Preferences...: the dialog, centred and modal.
void ShowPreferencesDialog(wxWindow* parent, BatchHost& host);
// The next dialog opens on its first pages, as after the program's start.
void ForgetPreferencesPages();
