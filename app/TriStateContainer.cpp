/*
 * Keeps the mixed state beside amMethodSettingValue's enabled flag and picks which of the
 * subclass's three looks to show.
 */
#include "app/TriStateContainer.h"

#include "app/amResizeMethodPanel.h"

#include <wx/sizer.h>

TriStateContainer::TriStateContainer(amResizeMethodPanel* panel,
                                     const FilterSettingInfo* descriptor)
    : amMethodSettingValue(descriptor, 0.0f, true), panel_(panel),
      row_(new wxBoxSizer(wxHORIZONTAL)) {}

TriStateContainer::~TriStateContainer() = default;

void TriStateContainer::OnEnabledChanged(bool enabled) {
    // Any change of the stored flag ends a mixed display.
    mixed_ = false;
    if (enabled)
        ShowEnabled();
    else
        ShowDisabled();
}

void TriStateContainer::SetState(int state, float value) {
    if (state != kControlMixed) {
        Set(state == kControlEnabled, value);
        return;
    }
    // A mixed state stores the value but leaves the enabled flag as it was, so mixed never reaches
    // the flag.
    SetValue(value);
    mixed_ = true;
    ShowMixed();
}

void TriStateContainer::TakeEditedValue(float value) {
    SetValue(value);
    SetEnabled(true);
    // Cleared last, so GetState reports enabled afterwards whatever SetEnabled did.
    mixed_ = false;
}

int TriStateContainer::GetState() const {
    // Mixed takes precedence over the flag.
    if (mixed_)
        return kControlMixed;
    return IsEnabled() ? kControlEnabled : kControlDisabled;
}

// Rows without a window of their own or a check box keep these answers.
bool TriStateContainer::HoldsWindow(const wxWindow*) const {
    return false;
}

bool TriStateContainer::TakeCheckBox(float&) {
    return false;
}
