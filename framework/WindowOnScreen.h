#pragma once

// Waiting for a window manager to put a shown window on the screen. Until it has, the window
// stands nowhere: a box centred on it then comes up in a corner of the screen.

#include <functional>
#include <wx/gdicmn.h>
#include <wx/timer.h>

class wxWindow;

// Whether the display has put the shown top-level window on the screen, which with a window
// manager is after the manager placed it and gave it its size (maximised, for one), and the
// toolkit has laid it out at the size it has there.
bool IsOnScreen(const wxWindow* window);

// The rectangle a shown top-level window covers on the screen, the window manager's frame
// included. The toolkit's own rectangle of a maximised window is off by the title bar: it
// starts below it.
wxRect FrameRectOnScreen(const wxWindow* window);

// Makes the toolkit's window of a top-level window that is not shown yet, at the size it was
// given. Under a window manager the toolkit otherwise makes it on showing, one pixel wide, and
// holds the showing back until the manager has told the size of its frame: meanwhile GTK lays
// the window's bars out in a pixel or two, complaining on the terminal, and until the manager
// has framed a window of its kind once in the process, the toolkit then takes that frame off
// the size the window was given and shows it in the corner of the screen instead of where it
// was placed. Made first, the window is shown at once, at its size, where it was placed.
void RealizeAtItsSize(wxWindow* window);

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
