#pragma once

// A file history of a menu (the recent images, the recent batches) kept in the settings that
// copies of the program running at once share. Each change is made to the list as stored at
// that moment and stored at once, so that what another copy added stays; the menus take in what
// another copy stored when asked to, which costs little while nothing changed.

#include "framework/SettingsChangeWatch.h"

#include <cstddef>
#include <vector>
#include <wx/filehistory.h>
#include <wx/string.h>

class StoredFileHistory {
public:
    // path: the settings group of the entries; at most maxFiles of them, under the menu ids from
    // firstId on.
    StoredFileHistory(const wxString& path, size_t maxFiles, wxWindowID firstId);

    // The toolkit's history, which lists the entries in the menus it is given.
    wxFileHistory& GetHistory() { return history_; }
    const wxFileHistory& GetHistory() const { return history_; }
    size_t GetCount() const { return history_.GetCount(); }
    wxString GetFile(size_t index) const { return history_.GetHistoryFile(index); }

    // Replaces the entries with the stored ones.
    void Load();
    // Loads the stored entries when another copy of the program changed the settings since the
    // entries were last read.
    void TakeInStored();
    // Puts the file first: an entry of the same file moves there, and the oldest of a full list
    // goes. The desktop is told of the file as well.
    void Add(const wxString& file);
    // Removes the first entry that is exactly the text.
    void Remove(const wxString& text);
    // Removes every entry, for every copy of the program.
    void Clear();

private:
    // The stored entries; they count as read.
    std::vector<wxString> ReadStored();
    void Show(const std::vector<wxString>& entries);

    wxString path_;
    size_t maxFiles_;
    wxFileHistory history_;
    SettingsChangeWatch watch_;
};
