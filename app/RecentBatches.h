#pragma once

// The batches opened or saved last, most recent first, as the File menu's Recent Batches
// submenu lists them. Each change is stored at once, made to the list as stored, so that the
// batches another copy of the program added stay; the submenu takes in what another copy
// stored when asked to.

#include "app/MainMenuIds.h"
#include "framework/StoredFileHistory.h"

#include <wx/filehistory.h>
#include <wx/string.h>

class wxMenu;

class RecentBatches {
public:
    RecentBatches();

    // Replaces the entries with the stored ones.
    void Load();
    // Loads the stored entries when another copy changed the settings since they were read.
    void TakeInStored();
    // The submenu that lists the entries from now on, most recent first from the id
    // kMenuRecentBatchFirst on.
    void UseMenu(wxMenu* menu);

    // Puts the path, made absolute, first; an entry already listed moves there, and the oldest
    // of a full list goes. The menu shows every entry as its full path.
    void Add(const wxString& path);
    // Removes the first entry that is exactly the path.
    void Remove(const wxString& path);
    // Removes every entry, for every copy of the program.
    void Clear();

    size_t GetCount() const { return history_.GetCount(); }
    wxString GetFile(size_t index) const { return history_.GetFile(index); }
    wxFileHistory& GetHistory() { return history_.GetHistory(); }

private:
    StoredFileHistory history_;
};
