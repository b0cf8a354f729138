#pragma once

// Finds the group and the name of a configuration entry and makes that group
// current for as long as it is needed; the configuration's own current path
// comes back with Restore, at the latest when the handler goes.

#include <wx/string.h>

class wxConfigBase;

class ConfigEntryHandler {
public:
    // A key starting with "/" names its group itself; any other key lies in
    // `group`. Without a configuration the default one is used.
    ConfigEntryHandler(const wxString& key, const wxString& group, wxConfigBase* configuration);
    ~ConfigEntryHandler();
    ConfigEntryHandler(const ConfigEntryHandler&) = delete;
    ConfigEntryHandler& operator=(const ConfigEntryHandler&) = delete;

    // Null when there is neither a given nor a default configuration.
    wxConfigBase* GetConfig() const { return configuration_; }
    // The key's last component.
    const wxString& GetEntryName() const { return entryName_; }
    const wxString& GetGroupPath() const { return groupPath_; }
    // Puts the configuration's previous path back; only the first call does.
    void Restore();

private:
    bool restored_ = false;
    wxString entryName_;
    wxString groupPath_;
    wxString savedPath_;
    wxConfigBase* configuration_;
};
