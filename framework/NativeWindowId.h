#pragma once

// The X11 window id of a window, for handing to another program as its parent.

class wxWindow;

// 0 for no window, a window not yet on the screen, or a display that is not X11.
unsigned long X11WindowIdOf(const wxWindow* window);
