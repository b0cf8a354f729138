/*
 * Writes string settings to the machine hive, or to the current user's hive when the machine's
 * refuses, and logs each refusal.
 */
#include "framework/qlGlobalConfig.h"

#include "framework/OutsideText.h"

#include <wx/log.h>

qlGlobalConfig::qlGlobalConfig(const wxString& appName, const wxString& vendorName)
    : RegistryConfig(appName, vendorName, wxCONFIG_USE_GLOBAL_FILE) {}

bool qlGlobalConfig::DoWriteString(const wxString& key, const wxString& value) {
    const auto [keyPath, name] = EntryOf(key);
    const RegistryValue stored = RegistryValue::FromString(std::string(value.utf8_str()));
    const wxString shownPath = ReadOutsideText(keyPath);
    if (RegistrySetValue(RegistryHive::LocalMachine, keyPath, name, stored))
        return true;
    wxLogError("Couldn't write to global config %s - %s", shownPath, value);
    // Returns true when only the user hive took the value, so callers cannot tell that it was
    // stored for this user alone.
    if (RegistrySetValue(RegistryHive::CurrentUser, keyPath, name, stored))
        return true;
    wxLogError("Couldn't write to local config %s - %s", shownPath, value);
    return false;
}
