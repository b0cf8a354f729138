#pragma once

// The base of the program's transient popups. While open it holds the mouse;
// it closes on a click outside, on a release after the opening press was
// dragged, on Escape, when the toolkit takes it away, and when it loses the
// mouse. A popup destroys itself when it closes.

#include <wx/popupwin.h>

class twPopupWindowBase : public wxPopupTransientWindow {
public:
    // What became of the press that opened the popup.
    enum PressState {
        kPressHeld = -1,      // still down, the pointer has not moved away
        kReleasedInPlace = 1, // released without moving: the popup stays open
        kDragged = 2,         // moved more than kDragSlop pixels while down
    };
    static constexpr int kDragSlop = 2;

    // `owner` is the window that opened the popup.
    twPopupWindowBase(wxWindow* owner, const wxSize& size, long style);

    // Shows the popup at `origin` (screen) without taking the focus; `pointer`
    // is where the pointer is now, in screen coordinates.
    void Popup(const wxPoint& origin, const wxPoint& pointer);
    // Hides the popup and destroys it; later calls do nothing.
    void Dismiss() override;
    bool ProcessLeftDown(wxMouseEvent& event) override;

    PressState GetPressState() const { return pressState_; }
    bool IsDismissed() const { return dismissed_; }

protected:
    // Called before Escape closes the popup.
    virtual void OnCancel();
    wxWindow* GetOwner() const { return owner_; }

private:
    void OnMouse(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    wxWindow* owner_;
    wxPoint openingPointer_;
    PressState pressState_ = kPressHeld;
    bool dismissed_ = false;
};
