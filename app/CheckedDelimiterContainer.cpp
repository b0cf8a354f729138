/*
 * Shows a switch setting as a three-state check box between two lines and turns the box's state
 * back into the setting. TakeCheckBox maps the box to 1 or 0 and records off, on or mixed through
 * TriStateContainer. The Show methods set the box back and always leave it enabled.
 */
#include "app/CheckedDelimiterContainer.h"

#include "app/DelimiterRow.h"
#include "app/amResizeMethodPanel.h"
#include "resize/FilterSettingInfo.h"

#include <wx/checkbox.h>

namespace {

constexpr int kLeadingLineWidth = 4;

} // namespace

CheckedDelimiterContainer::CheckedDelimiterContainer(amResizeMethodPanel* panel,
                                                     const FilterSettingInfo* descriptor)
    : TriStateContainer(panel, descriptor),
      box_(new wxCheckBox(panel, wxID_ANY, descriptor->label, wxDefaultPosition, wxDefaultSize,
                          wxCHK_3STATE)) {
    // The leading line is kLeadingLineWidth pixels wide; the line after the box fills the row.
    AddDelimiterRow(row_, panel, box_, kLeadingLineWidth);
}

bool CheckedDelimiterContainer::HoldsWindow(const wxWindow* window) const {
    return window == box_;
}

bool CheckedDelimiterContainer::TakeCheckBox(float& value) {
    const wxCheckBoxState state = box_->Get3StateValue();
    // Undetermined still writes 0 into value, but it is recorded as mixed rather than off. The
    // result is always true.
    value = state == wxCHK_CHECKED ? 1.0f : 0.0f;
    if (state == wxCHK_UNDETERMINED)
        SetState(kControlMixed, value);
    else
        Set(state == wxCHK_CHECKED, value);
    return true;
}

void CheckedDelimiterContainer::ShowDisabled() {
    // Enabled even when off, because unchecked is how off is shown and the user must be able to
    // check it.
    box_->Enable();
    box_->Set3StateValue(wxCHK_UNCHECKED);
}

void CheckedDelimiterContainer::ShowEnabled() {
    box_->Enable();
    box_->Set3StateValue(wxCHK_CHECKED);
}

void CheckedDelimiterContainer::ShowMixed() {
    box_->Enable();
    box_->Set3StateValue(wxCHK_UNDETERMINED);
}
