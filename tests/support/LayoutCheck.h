#pragma once

// Finds what a user would see cut off or overlapping in a shown window: a control that sticks
// out of the area its parent shows, two sibling controls that cover each other, a label, button
// or choice smaller than its text needs. Child top-level windows are left to their own check.

#include <string>
#include <vector>
#include <wx/gdicmn.h>

class wxWindow;

// One line per fault, naming the window (class, label and name) and the rectangles involved;
// empty when every shown control below `root` is whole.
std::vector<std::string> FindLayoutFaults(wxWindow* root);

// Whether the toolkit has put every shown window below `root` where the program placed it. It
// does so in a layout pass of its own after a change of size; until then the positions on the
// screen are those of before.
bool IsPlacedAsLaidOut(const wxWindow* root);
// Lets the toolkit run until IsPlacedAsLaidOut; false when it never comes to it.
bool AwaitPlacement(const wxWindow* root);

// The rectangle on the screen that `window` covers, its frame included.
wxRect OuterScreenRect(const wxWindow* window);

// The rectangle on the screen in which `parent` shows its children: inside the frame of a group
// box, and the whole scrolled area of a window along the axes it scrolls.
wxRect VisibleChildArea(const wxWindow* parent);

// Whether the user sees all of `window`: it lies inside the area every parent up to its
// top-level window shows.
bool IsWhollyVisible(const wxWindow* window);
