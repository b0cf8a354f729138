#pragma once

// Drawing a window at once, before the program goes on with a long piece of work.

class wxWindow;

// Draws what a window just closed over `window` uncovered, without handing the user's input to
// the program meanwhile.
void RepaintNow(wxWindow* window);
