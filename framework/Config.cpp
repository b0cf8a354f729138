/*
 * Resolves a ConfigScope to a key name below the vendor key and builds a fresh configuration
 * object for it. Typed read and write helpers are layered on top. The app scope's key name and
 * sub-path come from a process-wide pair guarded by a mutex and set by SetAppConfigKey, so each
 * later access sees a change at once. Machine-wide writes use a separate configuration class with
 * logging silenced. Update-check times are written as decimal text and read back as integers,
 * under the product key when the program has one.
 */
#include "framework/Config.h"

#include "framework/ProductTable.h"
#include "framework/RegistryConfig.h"
#include "framework/qlGlobalConfig.h"
#include "framework/twApp.h"

#include <ctime>
#include <mutex>
#include <optional>
#include <wx/log.h>

namespace {

const char* const kCommonKeyName = "Common";
const char* const kLanguageKey = "/Language";

// The mutex guards both strings together, so a reader never sees a key from one SetAppConfigKey
// call and a sub-path from another.
struct AppConfigKey {
    std::mutex mutex;
    wxString appKey;
    wxString subPath;
};

AppConfigKey& TheAppConfigKey() {
    // A function-local static is built on first use, so callers running before main still find it
    // constructed.
    static AppConfigKey key;
    return key;
}

// The program's own key: the one the settings table names, else the program's
// registry name, else (left empty) the application name.
wxString AppKeyName() {
    AppConfigKey& key = TheAppConfigKey();
    std::lock_guard<std::mutex> lock(key.mutex);
    return key.appKey.empty() ? GetProductRegistryName(kProductThisProgram) : key.appKey;
}

wxString AppSubPath() {
    AppConfigKey& key = TheAppConfigKey();
    std::lock_guard<std::mutex> lock(key.mutex);
    return key.subPath;
}

// The key name below the vendor key; an empty name stands for the application
// name, which the configuration object puts in.
wxString ScopeKeyName(ConfigScope scope) {
    // kScopeAppRoot and any unknown scope fall to the program's own key. Only kScopeApp later gets
    // the sub-path.
    switch (scope) {
    case kScopeCommon:
        return kCommonKeyName;
    case kScopeProductKey:
        return twApp::GetProductKeyOfApp();
    default:
        return AppKeyName();
    }
}

ConfigScope UpdateScope() {
    // Update times follow the product key when the program has one, and otherwise use the app
    // scope with its sub-path.
    return twApp::GetProductKeyOfApp().empty() ? kScopeApp : kScopeProductKey;
}

// Stored as decimal text; a number the integer read cannot take counts as missing.
long ReadSeconds(const wxString& key) {
    long seconds = 0;
    // A failed read returns 0, the same as "never".
    return ConfigReadInt(UpdateScope(), key, seconds) ? seconds : 0;
}

bool WriteSecondsNow(const wxString& key) {
    const long long now = static_cast<long long>(std::time(nullptr));
    // The time goes through a string so that a value wider than long is still stored.
    return ConfigWriteString(UpdateScope(), key, wxString::Format("%lld", now));
}

} // namespace

std::unique_ptr<wxConfigBase> CreateConfig(const wxString& appName, bool machineWide) {
    std::unique_ptr<wxConfigBase> config;
    if (machineWide)
        config = std::make_unique<qlGlobalConfig>(appName, kVendorName);
    else
        config = std::make_unique<RegistryConfig>(appName, kVendorName, wxCONFIG_USE_GLOBAL_FILE);
    // Stored values are returned literally, without expanding environment variables, and reading
    // with a default never writes that default back.
    config->SetExpandEnvVars(false);
    config->SetRecordDefaults(false);
    return config;
}

std::unique_ptr<wxConfigBase> CreateAppConfig(bool machineWide) {
    return CreateConfig(GetProductRegistryName(kProductThisProgram), machineWide);
}

std::unique_ptr<wxConfigBase> GetConfig(ConfigScope scope, bool machineWide) {
    std::unique_ptr<wxConfigBase> config = CreateConfig(ScopeKeyName(scope), machineWide);
    const wxString subPath = scope == kScopeApp ? AppSubPath() : wxString();
    // An empty sub-path gives the root "/".
    config->SetPath("/" + subPath);
    return config;
}

std::unique_ptr<wxConfigBase> GetCommonConfig() {
    return GetConfig(kScopeCommon, false);
}

// Only objects created after this call use the new key; objects already open keep their path.
void SetAppConfigKey(const wxString& appKey, const wxString& subPath) {
    AppConfigKey& key = TheAppConfigKey();
    std::lock_guard<std::mutex> lock(key.mutex);
    key.appKey = appKey;
    key.subPath = subPath;
}

bool ConfigReadString(ConfigScope scope, const wxString& key, wxString& value,
                      const wxString& defaultValue) {
    wxString stored;
    // The configuration object is a temporary, destroyed at the end of this statement.
    if (GetConfig(scope, false)->Read(key, &stored)) {
        value = stored;
        return true;
    }
    value = defaultValue;
    return false;
}

bool ConfigWriteString(ConfigScope scope, const wxString& key, const wxString& value,
                       bool machineWide) {
    // A refused machine-wide write falls back silently; only the final outcome counts.
    std::optional<wxLogNull> quiet;
    // The optional constructs wxLogNull only for machine-wide writes. It outlives the
    // configuration temporary on the return line, so errors during both the write and the
    // destruction stay silent.
    if (machineWide)
        quiet.emplace();
    return GetConfig(scope, machineWide)->Write(key, value);
}

bool ConfigReadInt(ConfigScope scope, const wxString& key, long& value) {
    return GetConfig(scope, false)->Read(key, &value);
}

bool ConfigWriteInt(ConfigScope scope, const wxString& key, long value, bool machineWide) {
    std::optional<wxLogNull> quiet;
    if (machineWide)
        quiet.emplace();
    return GetConfig(scope, machineWide)->Write(key, value);
}

bool CommonReadString(const wxString& key, wxString& value, const wxString& defaultValue) {
    return ConfigReadString(kScopeCommon, key, value, defaultValue);
}

bool CommonWriteString(const wxString& key, const wxString& value, bool machineWide) {
    return ConfigWriteString(kScopeCommon, key, value, machineWide);
}

bool CommonReadInt(const wxString& key, long& value) {
    return ConfigReadInt(kScopeCommon, key, value);
}

bool CommonWriteInt(const wxString& key, long value, bool machineWide) {
    return ConfigWriteInt(kScopeCommon, key, value, machineWide);
}

bool ConfigReadAppString(const wxString& key, wxString& value, const wxString& defaultValue) {
    return ConfigReadString(kScopeApp, key, value, defaultValue);
}

bool ConfigWriteAppString(const wxString& key, const wxString& value) {
    return ConfigWriteString(kScopeApp, key, value, false);
}

wxString ReadLanguageSetting(const wxString& defaultValue) {
    wxString code;
    // No default is passed here, so a missing Common entry leaves the code empty. The app key's
    // read then fills in the caller's default.
    if (ConfigReadString(kScopeCommon, kLanguageKey, code))
        return code;
    ConfigReadString(kScopeApp, kLanguageKey, code, defaultValue);
    return code;
}

bool WriteLanguageSetting(const wxString& code, bool machineWide) {
    // Writes go to Common only, so a language once written always overrides any value under the
    // program's own key.
    return ConfigWriteString(kScopeCommon, kLanguageKey, code, machineWide);
}

long ReadLastCheckForUpdate() {
    // Both times share UpdateScope, so a program with a product key keeps them under that key, not
    // under its own.
    return ReadSeconds("LastCheckForUpdate");
}
long ReadLastAskedCheckForUpdate() {
    return ReadSeconds("LastAskedCheckForUpdate");
}
bool WriteLastCheckForUpdate() {
    return WriteSecondsNow("LastCheckForUpdate");
}
bool WriteLastAskedCheckForUpdate() {
    return WriteSecondsNow("LastAskedCheckForUpdate");
}
