/*
 * Renders both faces into bitmaps when the button is made, so painting only copies one of them.
 * OnLeftDown sets the state and queues the click event for the parent; SetValue changes the state
 * and repaints.
 */
#include "framework/twToggleButton.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

wxBitmap twToggleButton::DrawFace(const wxBitmap& image, bool pressed) {
    wxBitmap bitmap(twToggleButton::kWidth, twToggleButton::kHeight);
    wxMemoryDC dc(bitmap);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(face));
    dc.Clear();

    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour darkShadow = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    // Raised: light from the top left. Sunken: the pairs change places.
    const wxColour& outerTopLeft = pressed ? darkShadow : highlight;
    const wxColour& innerTopLeft = pressed ? shadow : light;
    const wxColour& innerBottomRight = pressed ? light : shadow;
    const wxColour& outerBottomRight = pressed ? highlight : darkShadow;

    // wxDC::DrawLine leaves out its end point, so the outer bottom and right edges below run to
    // right + 1 and bottom + 1 to reach the corner pixel. With a width of 26, the bottom edge
    // covers x 0 to 25.
    const int right = twToggleButton::kWidth - 1;
    const int bottom = twToggleButton::kHeight - 1;
    dc.SetPen(wxPen(outerTopLeft));
    dc.DrawLine(0, 0, right, 0);
    dc.DrawLine(0, 0, 0, bottom);
    dc.SetPen(wxPen(innerTopLeft));
    dc.DrawLine(1, 1, right - 1, 1);
    dc.DrawLine(1, 1, 1, bottom - 1);
    dc.SetPen(wxPen(innerBottomRight));
    // With the end point left out, the inner bottom line covers x 1 to right - 1 and stops inside
    // the outer frame.
    dc.DrawLine(1, bottom - 1, right, bottom - 1);
    dc.DrawLine(right - 1, 1, right - 1, bottom);
    dc.SetPen(wxPen(outerBottomRight));
    dc.DrawLine(0, bottom, right + 1, bottom);
    dc.DrawLine(right, 0, right, bottom + 1);

    if (image.IsOk()) {
        // Centred and drawn with its mask; a 16 by 16 image lands at (5, 4).
        dc.DrawBitmap(image, (twToggleButton::kWidth - image.GetWidth()) / 2,
                      (twToggleButton::kHeight - image.GetHeight()) / 2, true);
    }
    // Deselected so that the memory DC no longer holds the bitmap before it is returned.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

twToggleButton::twToggleButton(wxWindow* parent, wxWindowID id, const wxBitmap& image)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(kWidth, kHeight), wxBORDER_NONE, "panel"),
      pressedBitmap_(DrawFace(image, true)), releasedBitmap_(DrawFace(image, false)) {
    SetMinSize(wxSize(kWidth, kHeight));
    // The paint handler covers the whole window with a face, so no background is erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_LEFT_DOWN, &twToggleButton::OnLeftDown, this);
    Bind(wxEVT_PAINT, &twToggleButton::OnPaint, this);
}

void twToggleButton::SetValue(bool pressed) {
    pressed_ = pressed;
    Refresh();
}

void twToggleButton::OnLeftDown(wxMouseEvent& event) {
    if (pressed_) {
        return;
    }
    SetValue(true);
    // Queued, so that the parent hears of it after the click is done; the
    // event climbs from the button to the parent.
    auto* clicked = new wxCommandEvent(wxEVT_BUTTON, GetId());
    clicked->SetEventObject(this);
    wxQueueEvent(this, clicked);
    event.Skip();
}

void twToggleButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.DrawBitmap(pressed_ ? pressedBitmap_ : releasedBitmap_, 0, 0);
}
