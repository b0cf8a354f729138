#pragma once

// The batches opened or saved last, most recent first, as the File menu's Recent Batches
// submenu lists them. The entries are stored in the configuration when the main window closes
// and when the user clears the list.

#include "app/MainMenuIds.h"

#include <wx/filehistory.h>
#include <wx/string.h>

class wxMenu;

class RecentBatches {
public:
    RecentBatches();

    // Replaces the entries with the stored ones.
    void Load();
    void Save();
    // The submenu that lists the entries from now on, most recent first from the id
    // kMenuRecentBatchFirst on.
    void UseMenu(wxMenu* menu);

    // Puts the path, made absolute, first; an entry already listed moves there, and the oldest
    // of a full list goes. The menu shows every entry as its full path.
    void Add(const wxString& path);
    // Removes the first entry that is exactly the path.
    void Remove(const wxString& path);
    // Removes every entry and stores the empty list.
    void Clear();

    size_t GetCount() const { return history_.GetCount(); }
    wxString GetFile(size_t index) const { return history_.GetHistoryFile(index); }
    wxFileHistory& GetHistory() { return history_; }

private:
    wxFileHistory history_;
};
