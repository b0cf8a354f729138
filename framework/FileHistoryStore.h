#pragma once

// A file history's entries in the program's configuration, one group per history.

#include <wx/string.h>

class wxFileHistory;

// Replaces the entries with those stored under the path ("/Recent Images", ...); the menus
// the history uses list them.
void LoadFileHistory(wxFileHistory& history, const wxString& path);
// Stores the entries under the path in place of those stored before; an empty history
// leaves no group behind.
void SaveFileHistory(wxFileHistory& history, const wxString& path);
