#pragma once

// A scroll bar of the preview: scrolling moves the view's centre along its axis.

#include "framework/wxImageNavigator.h"

#include <wx/scrolbar.h>

class wxImageNavigator::ScrollBar : public wxScrollBar {
public:
    ScrollBar(wxWindow* parent, wxImageNavigator& navigator, long style);

private:
    void OnScroll(wxScrollEvent& event);

    wxImageNavigator& navigator_;
};
