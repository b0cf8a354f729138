#pragma once

// Where the program's settings live and the typed reads and writes every part
// of the program uses. Each access opens its own short-lived configuration
// object; the store below shares one tree per hive, so objects never lose each
// other's writes.

#include <memory>
#include <wx/confbase.h>
#include <wx/string.h>

// Which key below the vendor key a setting lives in.
using ConfigScope = int;
constexpr ConfigScope kScopeCommon = 0;     // "Common", shared by the maker's programs
constexpr ConfigScope kScopeProductKey = 1; // the product key, else the application name
constexpr ConfigScope kScopeApp = 2;        // the program's own key with its sub-path
constexpr ConfigScope kScopeAppRoot = 3;    // the program's own key without the sub-path

// A new object for the scope, at its path ("/" or the sub-path); the machine-wide
// kind writes strings to the machine hive, falling back to the current user.
std::unique_ptr<wxConfigBase> GetConfig(ConfigScope scope, bool machineWide);

// Reads through the current user's object, which falls back to the machine hive.
// A missing entry gives false and the default.
bool ConfigReadString(ConfigScope scope, const wxString& key, wxString& value,
                      const wxString& defaultValue = wxString());
bool ConfigWriteString(ConfigScope scope, const wxString& key, const wxString& value,
                       bool machineWide = false);
// A missing entry gives false and leaves the value unchanged.
bool ConfigReadInt(ConfigScope scope, const wxString& key, long& value);
bool ConfigWriteInt(ConfigScope scope, const wxString& key, long value, bool machineWide = false);

bool CommonReadString(const wxString& key, wxString& value,
                      const wxString& defaultValue = wxString());
bool CommonWriteString(const wxString& key, const wxString& value, bool machineWide = false);
bool CommonReadInt(const wxString& key, long& value);
bool CommonWriteInt(const wxString& key, long value, bool machineWide = false);

bool ConfigReadAppString(const wxString& key, wxString& value,
                         const wxString& defaultValue = wxString());
bool ConfigWriteAppString(const wxString& key, const wxString& value);

// The current user's "Common" object for a caller that reads several entries;
// the caller owns it and may keep it as long as it likes.
std::unique_ptr<wxConfigBase> GetCommonConfig();
// A new object for a key name below the vendor key, at no particular path.
std::unique_ptr<wxConfigBase> CreateConfig(const wxString& appName, bool machineWide);
// CreateConfig for the program's registry name in the product table.
std::unique_ptr<wxConfigBase> CreateAppConfig(bool machineWide);

// The program's own key (empty: its registry name) and the sub-path of scope 2;
// the settings table sets them.
void SetAppConfigKey(const wxString& appKey, const wxString& subPath);

// "/Language" from "Common", else from the program's own key, else the default.
wxString ReadLanguageSetting(const wxString& defaultValue);
bool WriteLanguageSetting(const wxString& code, bool machineWide = false);

// Seconds since 1970 of the last update check and of the last question about it;
// 0 when missing or unreadable.
long ReadLastCheckForUpdate();
long ReadLastAskedCheckForUpdate();
bool WriteLastCheckForUpdate();
bool WriteLastAskedCheckForUpdate();
