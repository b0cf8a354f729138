/*
 * Binds every scroll event of the bar to one handler, which turns the thumb position into a
 * fraction of the range and passes it to the navigator as the centre along the bar's own axis.
 */
#include "framework/ScrollBar.h"

wxImageNavigator::ScrollBar::ScrollBar(wxWindow* parent, wxImageNavigator& navigator, long style)
    : wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style),
      navigator_(navigator) {
    Bind(wxEVT_SCROLL_TOP, &ScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_BOTTOM, &ScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_LINEUP, &ScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &ScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEUP, &ScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &ScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &ScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &ScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_CHANGED, &ScrollBar::OnScroll, this);
    // An empty handler takes focus events without calling Skip.
    Bind(wxEVT_SET_FOCUS, [](wxFocusEvent&) {});
}

void wxImageNavigator::ScrollBar::OnScroll(wxScrollEvent& event) {
    const int range = GetRange();
    // With a zero range the fraction below would divide by zero.
    if (range <= 0)
        return;
    // The thumb's middle as a fraction of the range: position 40, thumb 20 and range 200 give (40
    // + 10) / 200 = 0.25; an odd thumb size is halved with truncation.
    const double centre = (event.GetPosition() + GetThumbSize() / 2) / static_cast<double>(range);
    if (IsVertical())
        navigator_.SetCentre(-1, centre);
    else
        navigator_.SetCentre(centre, -1);
}
