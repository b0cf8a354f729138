#pragma once

// The base of the method panel's value controls: one row of the details block for one setting.
// The value's flag (0 disabled, 1 enabled) lives in amMethodSettingValue; the third state,
// mixed, exists only here, so that no document or preset ever holds it.

#include "app/MethodPanelValues.h"
#include "resize/amMethodSettingValue.h"

class amResizeMethodPanel;
class wxBoxSizer;
class wxWindow;

class TriStateContainer : public amMethodSettingValue {
public:
    TriStateContainer(amResizeMethodPanel* panel, const FilterSettingInfo* descriptor);
    ~TriStateContainer() override;

    // Set stores and shows a value: enabled or disabled.
    void OnEnabledChanged(bool enabled) override;

    // 0, 1 or 2 (mixed) with its float.
    void SetState(int state, float value);
    int GetState() const;
    ControlValue GetControlValue() const { return {GetState(), GetValue()}; }
    // A value the user gave: enabled, no longer mixed, shown as it is.
    void TakeEditedValue(float value);

    wxBoxSizer* GetRowSizer() const { return row_; }
    // Whether a window of the row, such as its check box, belongs to this control.
    virtual bool HoldsWindow(const wxWindow* window) const;
    // The float a click on the row's check box stands for; false without a box.
    virtual bool TakeCheckBox(float& value);

protected:
    virtual void ShowDisabled() = 0;
    virtual void ShowEnabled() = 0;
    virtual void ShowMixed() = 0;

    amResizeMethodPanel* panel_;
    wxBoxSizer* row_;

private:
    bool mixed_ = false;
};
