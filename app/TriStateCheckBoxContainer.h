#pragma once

// The row of an on/off setting: a three-state check box with its label.

#include "app/TriStateContainer.h"

class wxCheckBox;

class TriStateCheckBoxContainer : public TriStateContainer {
public:
    TriStateCheckBoxContainer(amResizeMethodPanel* panel, const FilterSettingInfo* descriptor);

    bool HoldsWindow(const wxWindow* window) const override;
    bool TakeCheckBox(float& value) override;

protected:
    void ShowDisabled() override;
    void ShowEnabled() override;
    void ShowMixed() override;

private:
    wxCheckBox* box_;
};
