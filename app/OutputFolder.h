#pragma once

// The output folder of a batch run as the user types it: checking the text, its full path,
// where browsing for it starts, and creating it with its missing parents.

#include <wx/string.h>

// False for an empty text, or for a text whose last part reads as a file name with an
// extension ("photos/out.jpg"); a trailing separator marks the last part as a folder.
bool IsValidFolderName(const wxString& text);

// The text taken as a folder, made absolute, "." and ".." resolved and "~" expanded, with a
// trailing separator. Empty for an empty text.
wxString GetFolderFullPath(const wxString& text);

// The deepest folder of the text that exists, found by removing its last folders one by one;
// empty when not even the first exists.
wxString FindExistingFolder(const wxString& text);

// The folder a batch run offers: the given one, else the folder confirmed last, else the
// user's documents folder with a trailing separator.
wxString GetInitialOutputFolder(const wxString& given);
// Remembers the folder confirmed for a run.
void StoreOutputFolderLocation(const wxString& fullPath);

// Creates every missing folder of the path. True only when the folder exists at the end;
// false for an empty name and when a part of the path is a file or cannot be created.
bool CreateFolderPath(const wxString& folder);
