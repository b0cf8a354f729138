#include "app/RecentBatches.h"

#include "framework/FileHistoryStore.h"

#include <wx/filename.h>

namespace {

constexpr const char* kRecentBatchesPath = "/Recent Batches";

} // namespace

RecentBatches::RecentBatches() : history_(kRecentBatchCount, kMenuRecentBatchFirst) {
    // The toolkit would show only the name of an entry in the folder of the first one, and
    // the full path of the others.
    history_.SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
}

void RecentBatches::Load() {
    LoadFileHistory(history_, kRecentBatchesPath);
}

void RecentBatches::Save() {
    SaveFileHistory(history_, kRecentBatchesPath);
}

void RecentBatches::UseMenu(wxMenu* menu) {
    history_.UseMenu(menu);
    history_.AddFilesToMenu(menu);
}

void RecentBatches::Add(const wxString& path) {
    wxFileName fullPath(path);
    fullPath.MakeAbsolute();
    history_.AddFileToHistory(fullPath.GetFullPath());
}

void RecentBatches::Remove(const wxString& path) {
    for (size_t index = 0; index < history_.GetCount(); ++index) {
        if (history_.GetHistoryFile(index) == path) {
            history_.RemoveFileFromHistory(index);
            return;
        }
    }
}

void RecentBatches::Clear() {
    while (history_.GetCount() > 0)
        history_.RemoveFileFromHistory(0);
    Save();
}
