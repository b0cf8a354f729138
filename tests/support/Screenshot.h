#pragma once

// Keeps a picture of a window with the test output (the build folder's "screenshots"), for a
// reader to look at.

#include <wx/string.h>

class wxWindow;

void SaveWindowScreenshot(wxWindow* window, const wxString& name);
// The same with a message box of the toolkit's own (its GTK widget) drawn over the window where
// it stands on the screen.
void SaveWindowScreenshotWithBox(wxWindow* window, void* box, const wxString& name);
