/*
 * Maps each AppSetting to a key name by its index in a caller-supplied array, and reads or writes
 * that key in the app scope. The constructor passes the application key and sub-path to the
 * configuration layer. Building a table therefore changes where every later app-scope access of
 * the program goes, including those made outside the table.
 */
#include "framework/AppSettingsTable.h"

#include "framework/Config.h"

#include <iterator>

const char* const kAppSettingKeys[] = {
    "AutoPreview",
    "OutputFormat",
    "OriginalPrintUnit",
    "OriginalDensityUnit",
    "PixelUnit",
    "PrintUnit",
    "DensityUnit",
    "BatchWasOpen",
    "BatchOutputDirLocation",
    "ShowResizeMethodSettings",
};
// The count is taken from the array, so it always matches the entries given. The enum must list
// the same settings in the same order.
const int kAppSettingCount = static_cast<int>(std::size(kAppSettingKeys));

AppSettingsTable::AppSettingsTable(const char* const* keys, int count, const wxString& appKey,
                                   const wxString& subPath)
    : keys_(keys), count_(count) {
    SetAppConfigKey(appKey, subPath);
}

const char* AppSettingsTable::KeyOf(AppSetting setting) const {
    const int index = static_cast<int>(setting);
    // A negative index, or one at or past the count, yields null. Each accessor then returns false
    // without touching the configuration.
    return index >= 0 && index < count_ ? keys_[index] : nullptr;
}

bool AppSettingsTable::ReadBool(AppSetting setting, bool& value) const {
    const char* key = KeyOf(setting);
    // Each read opens a fresh configuration object, which is dropped once the call returns.
    return key != nullptr && GetConfig(kScopeApp, false)->Read(key, &value);
}

bool AppSettingsTable::WriteBool(AppSetting setting, bool value) {
    const char* key = KeyOf(setting);
    return key != nullptr && GetConfig(kScopeApp, false)->Write(key, value);
}

bool AppSettingsTable::ReadString(AppSetting setting, wxString& value,
                                  const wxString& defaultValue) const {
    const char* key = KeyOf(setting);
    return key != nullptr && ConfigReadString(kScopeApp, key, value, defaultValue);
}

bool AppSettingsTable::WriteString(AppSetting setting, const wxString& value) {
    const char* key = KeyOf(setting);
    return key != nullptr && ConfigWriteString(kScopeApp, key, value, false);
}
