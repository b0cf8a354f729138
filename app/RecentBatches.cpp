#include "app/RecentBatches.h"

#include <wx/filename.h>

namespace {

constexpr const char* kRecentBatchesPath = "/Recent Batches";

} // namespace

RecentBatches::RecentBatches()
    : history_(kRecentBatchesPath, kRecentBatchCount, kMenuRecentBatchFirst) {
    // The toolkit would show only the name of an entry in the folder of the first one, and
    // the full path of the others.
    history_.GetHistory().SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
}

void RecentBatches::Load() {
    history_.Load();
}

void RecentBatches::TakeInStored() {
    history_.TakeInStored();
}

void RecentBatches::UseMenu(wxMenu* menu) {
    history_.GetHistory().UseMenu(menu);
    history_.GetHistory().AddFilesToMenu(menu);
}

void RecentBatches::Add(const wxString& path) {
    wxFileName fullPath(path);
    fullPath.MakeAbsolute();
    history_.Add(fullPath.GetFullPath());
}

void RecentBatches::Remove(const wxString& path) {
    history_.Remove(path);
}

void RecentBatches::Clear() {
    history_.Clear();
}
