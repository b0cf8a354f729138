#pragma once

// Handing files and addresses to the desktop.

#include <string>
#include <wx/string.h>

// Opens an http, https or mailto address or an existing file with the desktop's
// default application; anything else is refused. True when the opener started.
bool OpenWithShell(const wxString& pathOrAddress);

// Shows a file selected in the desktop's file manager; a name without a file
// part, or a file manager that does not answer, opens the folder instead. False
// when the desktop could not open the folder either.
bool ShowInExplorer(const wxString& fileName);

// A local path as a file address, every byte beyond the plain ones escaped.
std::string FileAddressOf(const std::string& path);
