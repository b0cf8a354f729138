#pragma once

// A small two-state button drawn by the program: an image in a raised frame
// when released and in a sunken frame when pressed. A click presses it and
// reports a button-clicked event to the parent; a pressed button is released
// only through SetValue.

#include <wx/bitmap.h>
#include <wx/window.h>

class twToggleButton : public wxWindow {
public:
    static constexpr int kWidth = 26;
    static constexpr int kHeight = 24;

    twToggleButton(wxWindow* parent, wxWindowID id, const wxBitmap& image);

    virtual bool GetValue() const { return pressed_; }
    virtual void SetValue(bool pressed);

    // The picture of a button: `image` centred in a raised or sunken frame.
    static wxBitmap DrawFace(const wxBitmap& image, bool pressed);

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);

    wxBitmap pressedBitmap_;
    wxBitmap releasedBitmap_;
    bool pressed_ = false;
};
