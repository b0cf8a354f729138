#pragma once

// Keeps a picture of a window with the test output (the build folder's "screenshots"), for a
// reader to look at.

#include <wx/string.h>

class wxWindow;

void SaveWindowScreenshot(wxWindow* window, const wxString& name);
