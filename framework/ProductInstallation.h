#pragma once

// Where the maker's products are installed and starting them. A product's
// installation folder is the value "InstallationDir" of its key below the
// vendor key, under any of its earlier key names, the current user's before
// the machine's. Product codes take 16 for this program.

#include <vector>
#include <wx/string.h>

// Empty when no key names one. This program's is looked up once per run.
wxString GetProductInstallDir(int code);
// Looks this program's installation folder up again at the next question.
void ForgetProgramInstallDir();
// For 16 the folder of the program file; otherwise the product's installation folder.
wxString GetProgramFolder(int kind);
// "example.jpg" in the program's folder; empty when it is not there.
wxString GetExampleImagePath();
// This program always counts as installed.
bool IsProductInstalled(int code);
// The product's program file in its installation folder when it exists there; else empty.
wxString GetProductExecutable(int code);

using StartFlags = int;
constexpr StartFlags kStartWithoutWaiting = 0;
constexpr StartFlags kStartAndWait = 1;
// Runs the product's program with the arguments, each passed as it is. False
// when the product is not installed, its program is missing or cannot start.
bool StartProduct(int code, const std::vector<wxString>& arguments, StartFlags flags);
