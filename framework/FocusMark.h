#pragma once

// The frame that a drawing window (the preview, the navigation box) draws inside its edge while
// it has the keyboard focus: the toolkit draws none on windows that paint themselves.

#include <wx/colour.h>

class wxDC;
class wxWindow;

// The frame's width in pixels.
constexpr int kFocusMarkWidth = 2;

wxColour FocusMarkColour();
// Draws the frame on the window's client area when the window has the focus.
void DrawFocusMark(const wxWindow& window, wxDC& dc);
// Makes the window draw its frame anew whenever it gains or loses the focus.
void RepaintOnFocusChange(wxWindow& window);
