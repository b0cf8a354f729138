#pragma once

// Keeping the keyboard's Tab order whole when panels come and go.

class wxWindow;

// Enables a disabled window and has the toolkit build the Tab order anew inside it and around it.
// GTK keeps the order of a window's children as the first quiet moment after they were made found
// them: a panel disabled then, as the size and method panels are without an image, is left out
// of it with everything inside, and enabling it later does not bring it back. Does nothing to a
// window that is enabled already.
void EnableWithTabOrder(wxWindow& window);
