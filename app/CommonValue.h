#pragma once

// The row of a float setting: its label, the number field, the minimum, a slider and the
// maximum. The field and the slider follow each other.

#include "app/TriStateContainer.h"
#include "framework/twEditRange.h"

#include <wx/slider.h>

class CommonValue;
class wxStaticText;

// The number field of a float setting.
class CommonValueEdit : public twEditRange {
public:
    CommonValueEdit(wxWindow* parent, CommonValue* control, double min, double max);

private:
    void OnValueChanged(wxCommandEvent& event);

    CommonValue* control_;
};

// The slider of a float setting: 0 to 100 for the range from 0 to the maximum.
class CommonValueSlider : public wxSlider {
public:
    CommonValueSlider(wxWindow* parent, CommonValue* control, double max);

private:
    void OnScroll(wxScrollEvent& event);

    CommonValue* control_;
};

class CommonValue : public TriStateContainer {
public:
    CommonValue(amResizeMethodPanel* panel, const FilterSettingInfo* descriptor);

    CommonValueEdit* GetEdit() const { return edit_; }
    CommonValueSlider* GetSlider() const { return slider_; }
    bool HoldsWindow(const wxWindow* window) const override;

    // The field's handler: the slider and the control follow a new number.
    void FollowEdit(double value);
    // The slider's handler: the field takes the slider's number and reports it.
    void FollowSlider(int position);

protected:
    void ShowDisabled() override;
    void ShowEnabled() override;
    void ShowMixed() override;

private:
    void EnableScale(bool enable);
    void MoveSlider(double value);

    double max_;
    CommonValueEdit* edit_;
    wxStaticText* minText_;
    CommonValueSlider* slider_;
    wxStaticText* maxText_;
};
