#pragma once

// The controls of a labelled slider.

#include "framework/twSlider.h"

class wxSlider;
class wxStaticText;
class wxSizer;

class twSliderImpl : public twSlider {
public:
    // With `groupBox`, a static box labelled with the title, its ':' removed,
    // frames the captions and the slider; otherwise the title stands beside them.
    twSliderImpl(wxWindow* parent, const wxString& title, const wxString& leftCaption,
                 const wxString& rightCaption, int value, int minValue, int maxValue,
                 bool groupBox);

    int GetValue() const override;

private:
    void ShowValue(int value);

    wxSlider* slider_;
    wxStaticText* valueText_;
    wxSizer* captionLine_;
};
