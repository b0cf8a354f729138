/*
 * Draws a focus frame as four filled bands of the highlight colour along the client area's edges,
 * and only while the window has the focus. RepaintOnFocusChange refreshes the window on each focus
 * change, so that its painting can draw the frame or drop it.
 */
#include "framework/FocusMark.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/window.h>

wxColour FocusMarkColour() {
    return wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
}

void DrawFocusMark(const wxWindow& window, wxDC& dc) {
    if (!window.HasFocus())
        return;
    const wxSize size = window.GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(FocusMarkColour()));
    // Top, bottom, left and right bands in turn; the corners are covered twice.
    dc.DrawRectangle(0, 0, size.x, kFocusMarkWidth);
    dc.DrawRectangle(0, size.y - kFocusMarkWidth, size.x, kFocusMarkWidth);
    dc.DrawRectangle(0, 0, kFocusMarkWidth, size.y);
    dc.DrawRectangle(size.x - kFocusMarkWidth, 0, kFocusMarkWidth, size.y);
}

void RepaintOnFocusChange(wxWindow& window) {
    const auto repaint = [&window](wxFocusEvent& event) {
        // false: the background is not erased before the repaint.
        window.Refresh(false);
        // Skip lets the toolkit's own focus handling run as well.
        event.Skip();
    };
    window.Bind(wxEVT_SET_FOCUS, repaint);
    window.Bind(wxEVT_KILL_FOCUS, repaint);
}
