#include "framework/NavigationWindow.h"

#include "framework/FocusMark.h"
#include "framework/PaintImageRegion.h"
#include "imagelib/IxaImage.h"

#include <wx/dcclient.h>

wxImageNavigator::NavigationWindow::NavigationWindow(wxWindow* parent, wxImageNavigator& navigator,
                                                     const wxSize& size)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, size,
                wxBORDER_SUNKEN | wxCLIP_CHILDREN | wxTAB_TRAVERSAL),
      navigator_(navigator) {
    SetLayoutDirection(wxLayout_LeftToRight);
    SetMinSize(size);
    SetCursor(wxCursor(wxCURSOR_SIZING));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &NavigationWindow::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &NavigationWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &NavigationWindow::OnLeftUp, this);
    Bind(wxEVT_MOTION, &NavigationWindow::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &NavigationWindow::OnCaptureLost, this);
    RepaintOnFocusChange(*this);
}

void wxImageNavigator::NavigationWindow::SetLayoutDirection(wxLayoutDirection) {
    wxControl::SetLayoutDirection(wxLayout_LeftToRight);
}

void wxImageNavigator::NavigationWindow::ShowImage(const IxaImage* image) {
    image_ = image;
    // Painting happens only in paint events here, so the new image is painted by asking for
    // one and handling it at once.
    Refresh(false);
    Update();
}

void wxImageNavigator::NavigationWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (image_ != nullptr) {
        const wxRect box = GetUpdateRegion().GetBox();
        PaintImageRegion(*image_, dc, IxaRect(box.x, box.y, box.width, box.height));
    }
    DrawFocusMark(*this, dc);
}

void wxImageNavigator::NavigationWindow::OnLeftDown(wxMouseEvent& event) {
    // The press is handled here, so the toolkit does not move the focus by itself; once the box
    // was clicked, its keys (the space bar, M) belong here, not to the control before.
    if (!HasFocus())
        SetFocus();
    if (!HasCapture())
        CaptureMouse();
    navigator_.BeginDrag(event.GetX(), event.GetY(), false);
}

void wxImageNavigator::NavigationWindow::OnLeftUp(wxMouseEvent&) {
    if (HasCapture())
        ReleaseMouse();
    navigator_.EndDrag();
}

void wxImageNavigator::NavigationWindow::OnMotion(wxMouseEvent& event) {
    if (HasCapture())
        navigator_.Drag(event.GetX(), event.GetY());
}

void wxImageNavigator::NavigationWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
    navigator_.EndDrag();
}
