#pragma once

// The toolkit configuration over the registry store: the key
// "Software\<vendor>\<application>" of the current user's hive. With the
// wxCONFIG_USE_GLOBAL_FILE style an entry or group the current user lacks is
// read from the same key of the machine hive; changes always go to the current
// user. Groups are subkeys, entries are values; strings and integers keep their
// type.

#include "platform/Registry.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <wx/confbase.h>

class RegistryConfig : public wxConfigBase {
public:
    // Empty names become the running application's own names.
    RegistryConfig(const wxString& appName, const wxString& vendorName, long style);

    void SetPath(const wxString& path) override;
    const wxString& GetPath() const override;

    bool GetFirstGroup(wxString& name, long& index) const override;
    bool GetNextGroup(wxString& name, long& index) const override;
    bool GetFirstEntry(wxString& name, long& index) const override;
    bool GetNextEntry(wxString& name, long& index) const override;
    size_t GetNumberOfEntries(bool recursive = false) const override;
    size_t GetNumberOfGroups(bool recursive = false) const override;

    bool HasGroup(const wxString& name) const override;
    bool HasEntry(const wxString& name) const override;
    EntryType GetEntryType(const wxString& name) const override;

    bool Flush(bool currentOnly = false) override; // every change is already stored
    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;

protected:
    // The registry path of a path relative to the current one ("/" starts at the root).
    std::string KeyPathOf(const wxString& path) const;
    // The registry path and value name of an entry name that may carry a path.
    std::pair<std::string, std::string> EntryOf(const wxString& key) const;

    bool DoReadString(const wxString& key, wxString* value) const override;
    bool DoReadLong(const wxString& key, long* value) const override;
    bool DoReadBinary(const wxString& key, wxMemoryBuffer* buffer) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buffer) override;

private:
    std::optional<RegistryValue> QueryValue(const wxString& key) const;
    bool SetValue(const wxString& key, const RegistryValue& value);
    std::vector<wxString> ResolveParts(const wxString& path) const;
    // Subkey or value names of a key, the current user's first.
    std::vector<std::string> NamesAt(const std::string& keyPath, bool groups) const;
    size_t CountBelow(const std::string& keyPath, bool groups, bool recursive) const;

    // The names an enumeration goes through: taken when it starts and kept for it, so that
    // each step takes one of them.
    struct Enumeration {
        std::string keyPath;
        std::vector<std::string> names;
    };
    bool StartEnumeration(Enumeration& enumeration, bool groups, wxString& name, long& index) const;
    bool ContinueEnumeration(Enumeration& enumeration, bool groups, wxString& name,
                             long& index) const;

    std::string rootKey_;
    bool readMachineHive_;
    std::vector<wxString> pathParts_;
    wxString path_;
    mutable Enumeration groups_;
    mutable Enumeration entries_;
};
