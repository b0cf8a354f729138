#pragma once

// A labelled slider as the save-option pages show it: a title, a caption at
// each end of the scale with the current value between them, and the slider.

#include <wx/panel.h>

class twSlider : public wxPanel {
public:
    // The slider's position now, also while the user is moving it.
    virtual int GetValue() const = 0;

protected:
    explicit twSlider(wxWindow* parent);
};

// "Quality:" from "Worse" to "Better", 0 to 100; with `groupBox` the title
// frames the slider.
twSlider* CreateQualitySlider(wxWindow* parent, int value, bool groupBox);
// "Compression (without data loss) :" from "None" to "Best", 0 to 9, in a group box.
twSlider* CreateCompressionSlider(wxWindow* parent, int value);
