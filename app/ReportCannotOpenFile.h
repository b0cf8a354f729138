#pragma once

// The warning that a file the user asked for cannot be opened.

#include <wx/string.h>

class wxWindow;

// "Could not open file '%s'." with the file's full path, in a warning box over the parent.
void ReportCannotOpenFile(const wxString& path, wxWindow* parent);
