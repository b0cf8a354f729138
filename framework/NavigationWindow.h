#pragma once

// The thumbnail of the whole source with the frame of the visible part; dragging the frame,
// or pressing beside it, moves the view.

#include "framework/wxImageNavigator.h"

#include <wx/control.h>

class IxaImage;

class wxImageNavigator::NavigationWindow : public wxControl {
public:
    NavigationWindow(wxWindow* parent, wxImageNavigator& navigator, const wxSize& size);

    // Keeps the image (owned by the navigator) and paints it at once.
    void ShowImage(const IxaImage* image);
    // Always left to right: the thumbnail and the pointer's positions in it are never mirrored,
    // whatever the parent it is moved to asks.
    void SetLayoutDirection(wxLayoutDirection direction) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    wxImageNavigator& navigator_;
    const IxaImage* image_ = nullptr;
};
