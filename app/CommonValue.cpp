/*
 * Builds the row of a float setting and keeps its number field and slider in step. A change in the
 * field reaches FollowEdit, which moves the slider and hands the value to TriStateContainer. A
 * scroll reaches FollowSlider, which sets the field and lets it report the number, so the value
 * also goes through FollowEdit. The Show methods redraw the row for the disabled, enabled and
 * mixed states, and EnableScale dims or lights the slider together with its end labels.
 */
#include "app/CommonValue.h"

#include "app/ValueSliderScale.h"
#include "app/amResizeMethodPanel.h"
#include "framework/ValueChangedEvent.h"
#include "resize/FilterSettingInfo.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr double kInitialValue = 4.0;
constexpr double kStep = 1.0;
constexpr int kSliderWidth = 100;
constexpr int kEditRightBorder = 4;
constexpr const char* kEndTextSample = "100";

// As wide as the label needs for the widest end, which is a little more than the text's own
// extent: the label keeps the size it took for the sample.
wxStaticText* MakeEndText(wxWindow* parent, double value) {
    auto* text = new wxStaticText(parent, wxID_ANY, kEndTextSample, wxDefaultPosition,
                                  wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    // The label then shows the end rounded to a whole number, e.g. a maximum of 16.0 shows "16".
    text->SetLabel(wxString::Format("%.0f", value));
    return text;
}

} // namespace

CommonValueEdit::CommonValueEdit(wxWindow* parent, CommonValue* control, double min, double max)
    : twEditRange(parent, wxID_ANY, kInitialValue, min, max, kStep, 0, 2, 4, true),
      control_(control) {
    Bind(twEVT_VALUE_CHANGED, &CommonValueEdit::OnValueChanged, this);
}

void CommonValueEdit::OnValueChanged(wxCommandEvent& event) {
    // Only changes this field raised itself are followed. Skip lets the event still reach handlers
    // further up.
    if (event.GetEventObject() == this)
        control_->FollowEdit(GetValue());
    event.Skip();
}

CommonValueSlider::CommonValueSlider(wxWindow* parent, CommonValue* control, double max)
    : wxSlider(parent, wxID_ANY, 0, 0, kValueSliderPositions, wxDefaultPosition,
               wxSize(kSliderWidth, -1), wxSL_HORIZONTAL | wxSL_AUTOTICKS),
      control_(control) {
    // The slider's range stays 0 to kValueSliderPositions whatever the maximum; only the tick
    // spacing depends on max.
    SetTickFreq(SliderTickStep(max));
    // Every scroll kind, thumb tracking included, goes to one handler, so the field follows the
    // slider while it is dragged.
    Bind(wxEVT_SCROLL_TOP, &CommonValueSlider::OnScroll, this);
    Bind(wxEVT_SCROLL_BOTTOM, &CommonValueSlider::OnScroll, this);
    Bind(wxEVT_SCROLL_LINEUP, &CommonValueSlider::OnScroll, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &CommonValueSlider::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEUP, &CommonValueSlider::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &CommonValueSlider::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &CommonValueSlider::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &CommonValueSlider::OnScroll, this);
    Bind(wxEVT_SCROLL_CHANGED, &CommonValueSlider::OnScroll, this);
}

void CommonValueSlider::OnScroll(wxScrollEvent& event) {
    control_->FollowSlider(event.GetPosition());
}

CommonValue::CommonValue(amResizeMethodPanel* panel, const FilterSettingInfo* descriptor)
    : TriStateContainer(panel, descriptor), max_(descriptor->max),
      edit_(new CommonValueEdit(panel, this, descriptor->min, descriptor->max)),
      minText_(MakeEndText(panel, descriptor->min)),
      slider_(new CommonValueSlider(panel, this, descriptor->max)),
      maxText_(MakeEndText(panel, descriptor->max)) {
    // With an empty label no text is added, and the stretch spacer pushes the field and scale to
    // the right.
    if (!descriptor->label.empty())
        row_->Add(new wxStaticText(panel, wxID_ANY, descriptor->label), 0, wxALIGN_CENTER_VERTICAL);
    row_->AddStretchSpacer();
    row_->Add(edit_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kEditRightBorder);
    row_->Add(minText_, 0, wxALIGN_CENTER_VERTICAL);
    row_->Add(slider_, 0, wxALIGN_CENTER_VERTICAL);
    row_->Add(maxText_, 0, wxALIGN_CENTER_VERTICAL);
}

bool CommonValue::HoldsWindow(const wxWindow* window) const {
    return window == edit_ || window == slider_;
}

void CommonValue::FollowEdit(double value) {
    // The slider moves first, then the value goes to the container. The scale is lit again in case
    // a disabled or mixed state had dimmed it.
    MoveSlider(value);
    TakeEditedValue(static_cast<float>(value));
    EnableScale(true);
}

void CommonValue::FollowSlider(int position) {
    edit_->SetValueAndText(SliderValueFromPosition(position, max_), true);
}

void CommonValue::ShowDisabled() {
    // The field is disabled and emptied, while the dimmed slider still moves to the stored value.
    edit_->Disable();
    edit_->SetText(wxString());
    EnableScale(false);
    MoveSlider(GetValue());
}

void CommonValue::ShowEnabled() {
    edit_->Enable();
    // False is passed here, unlike in FollowSlider, when the field shows the stored value.
    edit_->SetValueAndText(GetValue(), false);
    MoveSlider(GetValue());
    EnableScale(true);
}

void CommonValue::ShowMixed() {
    // Mixed leaves the field enabled but empty and dims the scale without moving the slider, so
    // typing a number sets every document.
    edit_->SetText(wxString());
    EnableScale(false);
}

void CommonValue::EnableScale(bool enable) {
    slider_->Enable(enable);
    minText_->Enable(enable);
    maxText_->Enable(enable);
}

void CommonValue::MoveSlider(double value) {
    // The position counts from 0 at value 0 to the last position at max_.
    slider_->SetValue(SliderPositionFromValue(value, max_));
}
