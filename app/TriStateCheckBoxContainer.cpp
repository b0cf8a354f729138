/*
 * Shows an on/off setting as a three-state check box. An enabled value is checked or unchecked, a
 * disabled or mixed one looks undetermined, and the box is greyed out only when disabled.
 */
#include "app/TriStateCheckBoxContainer.h"

#include "app/amResizeMethodPanel.h"
#include "resize/FilterSettingInfo.h"

#include <cmath>
#include <wx/checkbox.h>
#include <wx/sizer.h>

TriStateCheckBoxContainer::TriStateCheckBoxContainer(amResizeMethodPanel* panel,
                                                     const FilterSettingInfo* descriptor)
    : TriStateContainer(panel, descriptor),
      box_(new wxCheckBox(panel, wxID_ANY, descriptor->label, wxDefaultPosition, wxDefaultSize,
                          wxCHK_3STATE)) {
    // row_ is made by the base constructor, which runs first, so the box can be added to it here.
    row_->Add(box_, 0, wxALIGN_CENTER_VERTICAL);
}

bool TriStateCheckBoxContainer::HoldsWindow(const wxWindow* window) const {
    return window == box_;
}

bool TriStateCheckBoxContainer::TakeCheckBox(float& value) {
    // Only checked gives 1 and anything else gives 0; with wxCHK_3STATE alone, the user cannot
    // click the box into the undetermined state.
    value = box_->Get3StateValue() == wxCHK_CHECKED ? 1.0f : 0.0f;
    TakeEditedValue(value);
    return true;
}

void TriStateCheckBoxContainer::ShowDisabled() {
    box_->Disable();
    box_->Set3StateValue(wxCHK_UNDETERMINED);
}

void TriStateCheckBoxContainer::ShowEnabled() {
    box_->Enable();
    // The value is truncated, so 1.7 shows checked while 0.5 and 2 show unchecked.
    box_->Set3StateValue(std::trunc(GetValue()) == 1.0f ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

void TriStateCheckBoxContainer::ShowMixed() {
    box_->Enable();
    box_->Set3StateValue(wxCHK_UNDETERMINED);
}
