#pragma once

// The row of a switch: a three-state check box with its label between two lines. The box stays
// enabled; unchecked stands for off, checked for on, undetermined for documents that disagree.

#include "app/TriStateContainer.h"

class wxCheckBox;

class CheckedDelimiterContainer : public TriStateContainer {
public:
    CheckedDelimiterContainer(amResizeMethodPanel* panel, const FilterSettingInfo* descriptor);

    bool HoldsWindow(const wxWindow* window) const override;
    bool TakeCheckBox(float& value) override;

protected:
    void ShowDisabled() override;
    void ShowEnabled() override;
    void ShowMixed() override;

private:
    wxCheckBox* box_;
};
