#pragma once

// The system's folders and the program's own files.

#include <wx/string.h>

using StandardFolderKind = int;
constexpr StandardFolderKind kFolderTemporary = 0;    // ends with '/'
constexpr StandardFolderKind kFolderWindows = 1;      // none here
constexpr StandardFolderKind kFolderProgramFiles = 2; // none here
constexpr StandardFolderKind kFolderDesktop = 3;
constexpr StandardFolderKind kFolderStartMenuPrograms = 4; // none here
constexpr StandardFolderKind kFolderDocuments = 5; // else the home folder, else the program's
constexpr StandardFolderKind kFileProgram = 6;
constexpr StandardFolderKind kFileToolkitModule = 7;

// The folder or file of a kind; empty for kinds without one and when not found.
wxString GetStandardFolder(StandardFolderKind kind);

// The file of the program or library holding the given address; empty on failure.
wxString GetModuleFile(const void* addressInModule);
// The program file itself.
wxString GetProgramFile();
