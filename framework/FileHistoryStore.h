#pragma once

// A file history's entries in the program's configuration, one group per history ("/Recent
// Images", ...) holding "file1", "file2", ... most recent first, and the rules by which a change
// makes a new list of entries from the stored one.

#include <cstddef>
#include <vector>
#include <wx/string.h>

// The name of the entry at the index: "file1" for the first.
wxString FileHistoryEntryName(size_t index);

// The stored entries, read as the toolkit's history reads them: from "file1" on, up to the first
// missing or empty one, at most `maxFiles`.
std::vector<wxString> ReadFileHistory(const wxString& path, size_t maxFiles);
// Stores the entries in place of those stored before; an empty list leaves no group behind.
void StoreFileHistory(const wxString& path, const std::vector<wxString>& entries);

// The entries with the file first: an entry naming the same file (as the toolkit's history
// compares names) leaves its place, and the oldest of a full list goes.
std::vector<wxString> WithFileFirst(std::vector<wxString> entries, const wxString& file,
                                    size_t maxFiles);
// The entries without the first one whose text is exactly `text`.
std::vector<wxString> WithoutEntry(std::vector<wxString> entries, const wxString& text);
