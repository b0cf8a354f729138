#pragma once

// The field for one number: a text field, a small spin button and, on request,
// a drop button that opens a track bar under the pointer. It keeps the value
// within its range, steps it by the spin, the arrow and page keys and the track
// bar, and reports every change by queueing twEVT_VALUE_CHANGED to itself
// (framework/ValueChangedEvent.h), which then climbs to its parents.

#include "framework/EditRangeRules.h"

#include <wx/panel.h>

class wxTextCtrl;
class wxSpinButton;
class wxBitmapButton;

class twEditRange : public wxPanel {
public:
    twEditRange(); // for dynamic creation; builds no children
    twEditRange(wxWindow* parent, wxWindowID id, double value, double minValue, double maxValue,
                double step, int minIntegerDigits, int minDecimals, int decimals,
                bool withDropButton);
    ~twEditRange() override;

    double GetValue() const { return value_; }
    double GetMin() const { return minValue_; }
    double GetMax() const { return maxValue_; }

    void SetFormat(int minIntegerDigits, int minDecimals, int decimals);
    // Takes effect once the children exist.
    void SetRange(double minValue, double maxValue);
    // Clamps and stores the value; with `notify`, a change is reported unless
    // OnValueChanging takes it. The text stays as it is.
    void SetValue(double value, bool notify);
    // Shows the stored value in the text field.
    void UpdateText();
    void SetValueAndText(double value, bool notify);
    // Shows a free text, such as an empty one for a value that is not set.
    void SetText(const wxString& text);

    wxTextCtrl* GetTextField() const;
    wxSpinButton* GetSpinButton() const;
    wxBitmapButton* GetDropButton() const; // null without one

protected:
    // Returns true to take a change itself; then nothing is reported.
    virtual bool OnValueChanging(double value);

private:
    class Edit;
    class Spin;
    class DropButton;

    void CreateChildren(bool withDropButton);
    void OnTextChanged();
    void OnKey(wxKeyEvent& event);
    void MoveFocusOn(bool forward, bool windowChange);
    void StepBy(double amount);
    void EnableSpin();

    bool acceptText_ = true;
    Edit* edit_ = nullptr;
    Spin* spin_ = nullptr;
    DropButton* dropButton_ = nullptr;
    double value_ = -1.0;
    double minValue_ = 0.0;
    double maxValue_ = 0.0;
    double step_ = 1.0;
    NumberFormat format_{0, 0, 0};

    wxDECLARE_DYNAMIC_CLASS(twEditRange);
};
