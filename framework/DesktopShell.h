#pragma once

// Handing files and addresses to the desktop.

#include <functional>
#include <string>
#include <wx/string.h>

// Opens an http, https or mailto address or an existing file with the desktop's
// default application; anything else is refused. True when the opener started.
bool OpenWithShell(const wxString& pathOrAddress);

// Shows a file selected in the desktop's file manager; a name without a file
// part, or a file manager that does not answer, opens the folder instead. When
// the desktop cannot open the folder either, `notShown` is called on the GUI
// thread, at once or when the desktop's opener gives up.
void ShowInExplorer(const wxString& fileName, std::function<void()> notShown = nullptr);

// A local path as a file address, every byte beyond the plain ones escaped.
std::string FileAddressOf(const std::string& path);
