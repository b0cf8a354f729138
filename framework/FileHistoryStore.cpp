#include "framework/FileHistoryStore.h"

#include "framework/Config.h"

#include <memory>
#include <wx/filehistory.h>

void LoadFileHistory(wxFileHistory& history, const wxString& path) {
    const std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    config->SetPath(path);
    history.Load(*config);
}

void SaveFileHistory(wxFileHistory& history, const wxString& path) {
    const std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    if (config->HasGroup(path))
        config->DeleteGroup(path);
    if (history.GetCount() > 0) {
        config->SetPath(path);
        history.Save(*config);
    }
}
