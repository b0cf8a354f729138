#pragma once

// The "%s Options" dialog that Save As and the batch settings show before
// saving in a format with options (JPEG, PNG, TIFF). Save As shows it only
// until the user ticks "Only show this dialog when the shift key is down";
// the batch settings always show it, without that check box.

#include <wx/dialog.h>

class BasicImageInfo;
class twPrefsPanel;
class wxCheckBox;

class twSavePrefsDialog : public wxDialog {
public:
    // `formatKey` is "jpg", "png" or "tif"; `image`, the image to be saved, may be null.
    twSavePrefsDialog(wxWindow* parent, const wxString& formatKey, bool always,
                      const BasicImageInfo* image);

    twPrefsPanel* GetPage() const { return page_; }
    // Null when the dialog always shows.
    wxCheckBox* GetShiftOnlyCheckBox() const { return shiftOnly_; }

private:
    // Stores the hide choice and the page's values.
    void Apply();

    twPrefsPanel* page_ = nullptr;
    wxCheckBox* shiftOnly_ = nullptr;
};

// Shows the options of a format before saving and returns false when the user
// cancelled. A format without options, or a hidden dialog while Shift is up
// (unless `always`), returns true at once.
bool ShowSaveOptionsDialog(wxWindow* parent, const wxString& formatKey, bool always,
                           const BasicImageInfo* image);

// Tells whether Shift is held down; tests put their own in place, null
// restores the keyboard's.
using ShiftKeyProbe = bool (*)();
void SetShiftKeyProbe(ShiftKeyProbe probe);
