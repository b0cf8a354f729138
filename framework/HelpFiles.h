#pragma once

// The program's HTML help: index pages below a "Help" folder, in the stored
// language where there is one.

#include <wx/string.h>

class wxWindow;

// Searches the given folder, or else this program's installation folder, the
// program's folder and the current folder. True with the file found.
bool FindHelpFile(wxString& helpFile, const wxString& folder = wxString());
// Opens the help, or says that it cannot be found.
void ShowHelp(wxWindow* parent = nullptr);
