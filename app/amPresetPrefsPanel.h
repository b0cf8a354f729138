#pragma once

// The "Presets" page of the preferences: for the method chosen at its top, which of the
// method's built-in presets the method panel offers.

#include "app/PresetPrefsRecords.h"
#include "framework/twPrefsPanel.h"

class wxButton;
class wxCheckListBox;
class wxChoice;
class wxCommandEvent;

class amPresetPrefsPanel : public twPrefsPanel {
public:
    // Opens on the method selected in the method panel (-1: the default method).
    amPresetPrefsPanel(wxWindow* parent, int selectedMethod);

    // Shows and hides the presets as checked, for every method the page showed.
    void Apply() override;
    int GetMethodIndex() const { return methodIndex_; }

protected:
    void CreateControls() override;

private:
    void FillList(int methodIndex);
    void CheckAll(bool offered);
    void OnMethodChosen(wxCommandEvent& event);
    void OnPresetToggled(wxCommandEvent& event);

    int selectedMethod_;
    int methodIndex_ = -1;
    PresetPrefsRecords records_;
    wxChoice* methodChoice_ = nullptr;
    wxCheckListBox* presetList_ = nullptr;
    wxButton* enableAll_ = nullptr;
};
