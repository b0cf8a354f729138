#pragma once

// Waiting for a window manager to put a shown window on the screen. Until it has, the window
// stands nowhere: a box centred on it then comes up in a corner of the screen.

#include <functional>
#include <wx/timer.h>

class wxWindow;

// Whether the display has put the shown top-level window on the screen, which with a window
// manager is after the manager placed it, and the toolkit has laid it out at the size it has
// there.
bool IsOnScreen(const wxWindow* window);

// Makes a call once a window is on the screen, or after a while when it never comes there.
class OnScreenCall : private wxTimer {
public:
    // Calls at once when the window is on the screen already.
    OnScreenCall(const wxWindow* window, std::function<void()> call);

private:
    void Notify() override;
    void CallNow();

    const wxWindow* window_;
    std::function<void()> call_;
    int turnsLeft_;
};
