/*
 * Implements the toolkit's configuration interface over the registry, below a root key made of
 * Software, the vendor name and the application name. A slash-separated path, kept both as parts
 * and as text, is turned into a backslash key path, and an entry name splits into that key path
 * and a value name. Reads look in the current user's hive and, when the global-file style is
 * given, fall back to the machine's. Writes, renames and deletions touch only the user's hive.
 * Group and entry enumerations each keep their own snapshot of names.
 */
#include "framework/RegistryConfig.h"

#include "framework/OutsideText.h"

#include <charconv>
#include <unordered_set>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

namespace {

constexpr char kKeySeparator = '\\';

std::string Utf8(const wxString& text) {
    return std::string(text.utf8_str());
}

// Whole decimal numbers only, whatever the user's locale.
bool ParseLong(const std::string& text, long& number) {
    const char* end = text.data() + text.size();
    long parsed = 0;
    const auto result = std::from_chars(text.data(), end, parsed);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    number = parsed;
    return true;
}

// Empty names stand for the running application's own names.
wxString AppNameOr(const wxString& name) {
    const wxAppConsole* app = wxAppConsole::GetInstance();
    // Without an application object, the empty name is kept as it is.
    return name.empty() && app != nullptr ? app->GetAppName() : name;
}

wxString VendorNameOr(const wxString& name) {
    const wxAppConsole* app = wxAppConsole::GetInstance();
    return name.empty() && app != nullptr ? app->GetVendorName() : name;
}

} // namespace

// With vendor V and application A, the root key is Software\V\A; it is built from the base class's
// names, so empty arguments take the application's names.
RegistryConfig::RegistryConfig(const wxString& appName, const wxString& vendorName, long style)
    : wxConfigBase(AppNameOr(appName), VendorNameOr(vendorName), wxString(), wxString(), style),
      rootKey_("Software" + std::string(1, kKeySeparator) + Utf8(GetVendorName()) + kKeySeparator +
               Utf8(GetAppName())),
      readMachineHive_((style & wxCONFIG_USE_GLOBAL_FILE) != 0), path_("/") {}

void RegistryConfig::SetPath(const wxString& path) {
    // Example: at /a/b, SetPath("../c") resolves to the parts a and c and the path /a/c; an empty
    // result is kept as /.
    pathParts_ = ResolveParts(path);
    path_.clear();
    for (const wxString& part : pathParts_)
        path_ += "/" + part;
    if (path_.empty())
        path_ = "/";
}

const wxString& RegistryConfig::GetPath() const {
    return path_;
}

std::vector<wxString> RegistryConfig::ResolveParts(const wxString& path) const {
    std::vector<wxString> parts;
    // A path without a leading slash is relative to the current parts; empty tokens from repeated
    // slashes are skipped, and .. at the root stays at the root.
    if (!path.StartsWith("/"))
        parts = pathParts_;
    wxStringTokenizer tokens(path, "/", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) {
        const wxString part = tokens.GetNextToken();
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (part != ".") {
            parts.push_back(part);
        }
    }
    return parts;
}

std::string RegistryConfig::KeyPathOf(const wxString& path) const {
    std::string keyPath = rootKey_;
    for (const wxString& part : ResolveParts(path))
        keyPath += kKeySeparator + Utf8(part);
    return keyPath;
}

std::pair<std::string, std::string> RegistryConfig::EntryOf(const wxString& key) const {
    // The last slash splits the group from the value name. Window/Width names value Width in the
    // key of Window below the current path, /Width names it in the root key, and a name without a
    // slash stays at the current path.
    const int slash = key.Find('/', true);
    if (slash == wxNOT_FOUND)
        return {KeyPathOf(wxString()), Utf8(key)};
    const wxString group = slash == 0 ? wxString("/") : key.Left(slash);
    return {KeyPathOf(group), Utf8(key.Mid(slash + 1))};
}

std::optional<RegistryValue> RegistryConfig::QueryValue(const wxString& key) const {
    const auto [keyPath, name] = EntryOf(key);
    auto value = RegistryQueryValue(RegistryHive::CurrentUser, keyPath, name);
    // A value present in the user's hive hides the machine's value, whatever its type.
    if (!value && readMachineHive_)
        value = RegistryQueryValue(RegistryHive::LocalMachine, keyPath, name);
    return value;
}

bool RegistryConfig::SetValue(const wxString& key, const RegistryValue& value) {
    const auto [keyPath, name] = EntryOf(key);
    if (RegistrySetValue(RegistryHive::CurrentUser, keyPath, name, value))
        return true;
    // The action that made the change says once that another copy holds the settings, rather
    // than a line for each value.
    if (RegistryLastRefusal() == RegistryRefusal::HeldElsewhere)
        return false;
    // Any other refusal logs one error naming the value and the key.
    wxLogError("Can't write the value '%s' of the settings key '%s'.", ReadOutsideText(name),
               ReadOutsideText(keyPath));
    return false;
}

std::vector<std::string> RegistryConfig::NamesAt(const std::string& keyPath, bool groups) const {
    const auto namesIn = [&](RegistryHive hive) {
        return groups ? RegistrySubkeyNames(hive, keyPath) : RegistryValueNames(hive, keyPath);
    };
    std::vector<std::string> names = namesIn(RegistryHive::CurrentUser);
    // Machine names are added only when no user name folds to the same form, so a name in both
    // hives is listed once.
    if (readMachineHive_) {
        std::unordered_set<std::string> userNames;
        for (const std::string& name : names)
            userNames.insert(RegistryFoldedName(name));
        for (std::string& machineName : namesIn(RegistryHive::LocalMachine)) {
            if (userNames.count(RegistryFoldedName(machineName)) == 0)
                names.push_back(std::move(machineName));
        }
    }
    return names;
}

size_t RegistryConfig::CountBelow(const std::string& keyPath, bool groups, bool recursive) const {
    size_t count = NamesAt(keyPath, groups).size();
    if (recursive) {
        // Example for groups: root subkeys A and B, with C below A, give 2 + 1 + 0 + 0 = 3.
        for (const std::string& subkey : NamesAt(keyPath, true))
            count += CountBelow(keyPath + kKeySeparator + subkey, groups, true);
    }
    return count;
}

bool RegistryConfig::StartEnumeration(Enumeration& enumeration, bool groups, wxString& name,
                                      long& index) const {
    // The names are taken once here, so values added or removed during the walk are not seen
    // unless the path changes.
    enumeration.keyPath = KeyPathOf(wxString());
    enumeration.names = NamesAt(enumeration.keyPath, groups);
    index = 0;
    return ContinueEnumeration(enumeration, groups, name, index);
}

// A step at another path than the enumeration's start takes the names there afresh.
bool RegistryConfig::ContinueEnumeration(Enumeration& enumeration, bool groups, wxString& name,
                                         long& index) const {
    const std::string keyPath = KeyPathOf(wxString());
    if (keyPath != enumeration.keyPath) {
        enumeration.keyPath = keyPath;
        // The names are reloaded for the new path, while the caller's index is kept.
        enumeration.names = NamesAt(keyPath, groups);
    }
    // The index advances only on success; past the last name the walk ends with false.
    if (index < 0 || static_cast<size_t>(index) >= enumeration.names.size())
        return false;
    name = ReadOutsideText(enumeration.names[static_cast<size_t>(index++)]);
    return true;
}

bool RegistryConfig::GetFirstGroup(wxString& name, long& index) const {
    return StartEnumeration(groups_, true, name, index);
}

bool RegistryConfig::GetNextGroup(wxString& name, long& index) const {
    return ContinueEnumeration(groups_, true, name, index);
}

bool RegistryConfig::GetFirstEntry(wxString& name, long& index) const {
    return StartEnumeration(entries_, false, name, index);
}

bool RegistryConfig::GetNextEntry(wxString& name, long& index) const {
    return ContinueEnumeration(entries_, false, name, index);
}

size_t RegistryConfig::GetNumberOfEntries(bool recursive) const {
    return CountBelow(KeyPathOf(wxString()), false, recursive);
}

size_t RegistryConfig::GetNumberOfGroups(bool recursive) const {
    return CountBelow(KeyPathOf(wxString()), true, recursive);
}

bool RegistryConfig::HasGroup(const wxString& name) const {
    const std::string keyPath = KeyPathOf(name);
    return RegistryKeyExists(RegistryHive::CurrentUser, keyPath) ||
           (readMachineHive_ && RegistryKeyExists(RegistryHive::LocalMachine, keyPath));
}

bool RegistryConfig::HasEntry(const wxString& name) const {
    return QueryValue(name).has_value();
}

wxConfigBase::EntryType RegistryConfig::GetEntryType(const wxString& name) const {
    const auto value = QueryValue(name);
    if (!value)
        return Type_Unknown;
    // Any type other than a number is reported as a string.
    return value->type == RegistryValue::Type::Number ? Type_Integer : Type_String;
}

// Each write reaches the registry at once through SetValue, so nothing is left to flush.
bool RegistryConfig::Flush(bool) {
    return true;
}

bool RegistryConfig::RenameEntry(const wxString& oldName, const wxString& newName) {
    // Only the user's hive at the current path is asked to rename, so a value known only in the
    // machine's hive is not renamed here.
    return RegistryRenameValue(RegistryHive::CurrentUser, KeyPathOf(wxString()), Utf8(oldName),
                               Utf8(newName));
}

bool RegistryConfig::RenameGroup(const wxString& oldName, const wxString& newName) {
    return RegistryRenameKey(RegistryHive::CurrentUser, KeyPathOf(oldName), Utf8(newName));
}

bool RegistryConfig::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty) {
    const auto [keyPath, name] = EntryOf(key);
    if (!RegistryDeleteValue(RegistryHive::CurrentUser, keyPath, name))
        return false;
    // The application's own key stays even when its last entry goes.
    if (deleteGroupIfEmpty && keyPath != rootKey_ &&
        RegistryValueNames(RegistryHive::CurrentUser, keyPath).empty() &&
        RegistrySubkeyNames(RegistryHive::CurrentUser, keyPath).empty())
        RegistryDeleteKey(RegistryHive::CurrentUser, keyPath);
    return true;
}

bool RegistryConfig::DeleteGroup(const wxString& key) {
    const std::string keyPath = KeyPathOf(key);
    // A group that does not exist in the user's hive counts as deleted.
    return !RegistryKeyExists(RegistryHive::CurrentUser, keyPath) ||
           RegistryDeleteKey(RegistryHive::CurrentUser, keyPath);
}

bool RegistryConfig::DeleteAll() {
    // The path goes back to the root before the application's key is removed; the machine's hive
    // is left as it is.
    SetPath("/");
    return !RegistryKeyExists(RegistryHive::CurrentUser, rootKey_) ||
           RegistryDeleteKey(RegistryHive::CurrentUser, rootKey_);
}

bool RegistryConfig::DoReadString(const wxString& key, wxString* value) const {
    // A number comes back as decimal text, 42 as "42"; text goes through ReadOutsideText.
    const auto stored = QueryValue(key);
    if (!stored)
        return false;
    *value = stored->type == RegistryValue::Type::Number ? wxString::Format("%ld", stored->number)
                                                         : ReadOutsideText(stored->text);
    return true;
}

bool RegistryConfig::DoReadLong(const wxString& key, long* value) const {
    const auto stored = QueryValue(key);
    if (!stored)
        return false;
    if (stored->type == RegistryValue::Type::Number) {
        *value = stored->number;
        return true;
    }
    // Text must be a whole decimal number: "-7" gives -7, while "", " 7" or "7px" fail and leave
    // the value unchanged.
    return ParseLong(stored->text, *value);
}

// Binary values are not kept by the store.
bool RegistryConfig::DoReadBinary(const wxString&, wxMemoryBuffer*) const {
    return false;
}

bool RegistryConfig::DoWriteString(const wxString& key, const wxString& value) {
    // Text is stored as UTF-8 and read back through ReadOutsideText.
    return SetValue(key, RegistryValue::FromString(Utf8(value)));
}

bool RegistryConfig::DoWriteLong(const wxString& key, long value) {
    return SetValue(key, RegistryValue::FromNumber(value));
}

bool RegistryConfig::DoWriteBinary(const wxString&, const wxMemoryBuffer&) {
    return false;
}
