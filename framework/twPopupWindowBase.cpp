/*
 * Opens a transient popup that captures the mouse and follows the press that opened it in
 * pressState_. Moving more than kDragSlop marks the press dragged, and its release closes the
 * popup; a release in place leaves it open. A press outside, Escape or losing the capture also
 * closes it through Dismiss, which releases the mouse, hides the window and destroys it.
 */
#include "framework/twPopupWindowBase.h"

#include <cstdlib>
#include <wx/settings.h>

twPopupWindowBase::twPopupWindowBase(wxWindow* owner, const wxSize& size, long style)
    : wxPopupTransientWindow(owner, style), owner_(owner) {
    SetSize(size);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_MOTION, &twPopupWindowBase::OnMouse, this);
    Bind(wxEVT_LEFT_DOWN, &twPopupWindowBase::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &twPopupWindowBase::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &twPopupWindowBase::OnKeyDown, this);
    // Without the capture the popup could no longer see presses outside it, so it closes.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { Dismiss(); });
}

void twPopupWindowBase::Popup(const wxPoint& origin, const wxPoint& pointer) {
    pressState_ = kPressHeld;
    openingPointer_ = pointer;
    Position(origin, wxSize(0, 0));
    wxPopupTransientWindow::Popup();
    // Holding the mouse, the popup sees every move and click in its own
    // coordinates, over other windows too.
    CaptureMouse();
}

void twPopupWindowBase::Dismiss() {
    // Several paths lead here; dismissed_ lets only the first one release, hide and destroy.
    if (dismissed_) {
        return;
    }
    dismissed_ = true;
    if (HasCapture()) {
        ReleaseMouse();
    }
    wxPopupTransientWindow::Dismiss();
    Destroy();
}

bool twPopupWindowBase::ProcessLeftDown(wxMouseEvent& event) {
    // A press inside is left to the popup's own handlers; true tells the toolkit that the press
    // outside was handled.
    if (GetClientRect().Contains(event.GetPosition())) {
        return false;
    }
    Dismiss();
    return true;
}

void twPopupWindowBase::OnCancel() {}

void twPopupWindowBase::OnMouse(wxMouseEvent& event) {
    if (pressState_ == kPressHeld) {
        // Converted to screen coordinates to compare with openingPointer_: opened at (100, 100), a
        // move to (103, 100) differs by 3, which is more than 2, so the press counts as dragged.
        const wxPoint pointer = ClientToScreen(event.GetPosition());
        if (std::abs(pointer.x - openingPointer_.x) > kDragSlop ||
            std::abs(pointer.y - openingPointer_.y) > kDragSlop) {
            pressState_ = kDragged;
        }
    }
    event.Skip();
}

void twPopupWindowBase::OnLeftDown(wxMouseEvent&) {
    Dismiss();
}

void twPopupWindowBase::OnLeftUp(wxMouseEvent& event) {
    // The release position is checked too, so a release far from the opening point counts as a
    // drag even when no motion event came before it.
    OnMouse(event);
    if (pressState_ == kDragged) {
        Dismiss();
    } else if (pressState_ == kPressHeld) {
        pressState_ = kReleasedInPlace;
    }
}

void twPopupWindowBase::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    OnCancel();
    Dismiss();
}
