#pragma once

// The main window's status bar: a text field, then a progress gauge that shows while the
// preview renders. The first field ends where the preview begins.

#include <wx/statusbr.h>

class wxGauge;

class StatusBar : public wxStatusBar {
public:
    static constexpr int kGaugeRange = 1000;

    explicit StatusBar(wxWindow* parent);

    wxGauge* GetGauge() const { return gauge_; }
    // The window whose left edge, within the frame, ends the first field; none: half the bar.
    void SetFieldBoundary(wxWindow* window);
    // Places the gauge in the second field again.
    void LayoutFields();

private:
    void OnSize(wxSizeEvent& event);

    wxGauge* gauge_;
    wxWindow* boundary_ = nullptr;
};
