#include "platform/Registry.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* kVendorFolderName = "Tarnwick";
constexpr const char* kHiveFileName = "registry.conf";
constexpr char kKeySeparator = '\\';

struct Key {
    std::string name;
    std::vector<Key> subkeys;
    std::vector<std::pair<std::string, RegistryValue>> values;
};

struct HiveState {
    std::mutex mutex;
    bool loaded = false;
    std::string folder; // the folder the tree was loaded from
    Key root;
    bool refuseWrites = false;
};

HiveState& StateOf(RegistryHive hive) {
    static HiveState states[2];
    return states[hive == RegistryHive::CurrentUser ? 0 : 1];
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::vector<std::string> SplitKeyPath(const std::string& keyPath) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= keyPath.size()) {
        size_t end = keyPath.find(kKeySeparator, start);
        if (end == std::string::npos)
            end = keyPath.size();
        if (end > start)
            parts.push_back(keyPath.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

Key* FindSubkey(Key& key, const std::string& name) {
    for (Key& subkey : key.subkeys) {
        if (RegistryNamesEqual(subkey.name, name))
            return &subkey;
    }
    return nullptr;
}

// The key named by the first `count` parts of a split path.
Key* FindKeyOf(Key& root, const std::vector<std::string>& parts, size_t count) {
    Key* key = &root;
    for (size_t i = 0; i < count && key != nullptr; ++i)
        key = FindSubkey(*key, parts[i]);
    return key;
}

Key* FindKey(Key& root, const std::string& keyPath) {
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    return FindKeyOf(root, parts, parts.size());
}

Key& CreateKeyPath(Key& root, const std::vector<std::string>& parts) {
    Key* key = &root;
    for (const std::string& part : parts) {
        Key* subkey = FindSubkey(*key, part);
        if (subkey == nullptr) {
            key->subkeys.push_back(Key{part, {}, {}});
            subkey = &key->subkeys.back();
        }
        key = subkey;
    }
    return *key;
}

RegistryValue* FindValue(Key& key, const std::string& name) {
    for (auto& entry : key.values) {
        if (RegistryNamesEqual(entry.first, name))
            return &entry.second;
    }
    return nullptr;
}

void SetValueOf(Key& key, const std::string& name, const RegistryValue& value) {
    if (RegistryValue* existing = FindValue(key, name))
        *existing = value;
    else
        key.values.emplace_back(name, value);
}

// Puts the source's values and subkeys into the target, replacing values of the same name.
void MergeKey(Key& target, const Key& source) {
    for (const auto& entry : source.values)
        SetValueOf(target, entry.first, entry.second);
    for (const Key& subkey : source.subkeys)
        MergeKey(CreateKeyPath(target, {subkey.name}), subkey);
}

// Whether the path names the key of the prefix or a key below it.
bool IsWithin(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
    if (path.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (!RegistryNamesEqual(path[i], prefix[i]))
            return false;
    }
    return true;
}

// --- The hive file: one line per key ("[Software\Tarnwick]") followed by its
// values ("name=s:text" or "name=n:number"). Bytes that would break the line
// structure are written as %XX.

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7f || c == '%' || c == '=' || c == '[' || c == '#';
}

// A key name is written inside a path, so its own separators are escaped as well.
std::string Escape(const std::string& text, bool keyName = false) {
    static const char kHexDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte) || (keyName && c == kKeySeparator)) {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void AppendKey(std::string& out, const Key& key, const std::string& path, bool isRoot) {
    if (!isRoot || !key.values.empty())
        out += "[" + path + "]\n";
    for (const auto& [name, value] : key.values) {
        out += Escape(name);
        if (value.type == RegistryValue::Type::Number)
            out += "=n:" + std::to_string(value.number) + "\n";
        else
            out += "=s:" + Escape(value.text) + "\n";
    }
    for (const Key& subkey : key.subkeys) {
        const std::string name = Escape(subkey.name, true);
        AppendKey(out, subkey, isRoot ? name : path + kKeySeparator + name, false);
    }
}

void ParseValueLine(Key& key, const std::string& line) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos || line.size() < equals + 3 || line[equals + 2] != ':')
        return;
    const std::string name = Unescape(line.substr(0, equals));
    const char type = line[equals + 1];
    const std::string content = line.substr(equals + 3);
    RegistryValue value;
    if (type == 's') {
        value = RegistryValue::FromString(Unescape(content));
    } else if (type == 'n') {
        long number = 0;
        const char* end = content.data() + content.size();
        const auto result = std::from_chars(content.data(), end, number);
        if (result.ec != std::errc() || result.ptr != end)
            return;
        value = RegistryValue::FromNumber(number);
    } else {
        return;
    }
    if (RegistryValue* existing = FindValue(key, name))
        *existing = value;
    else
        key.values.emplace_back(name, value);
}

Key ParseHive(std::istream& in) {
    Key root;
    Key* current = &root;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.size() >= 2 && line[0] == '[' && line.back() == ']') {
            std::vector<std::string> parts;
            for (const std::string& part : SplitKeyPath(line.substr(1, line.size() - 2)))
                parts.push_back(Unescape(part));
            current = &CreateKeyPath(root, parts);
        } else {
            ParseValueLine(*current, line);
        }
    }
    return root;
}

Key LoadHive(const std::string& folder) {
    if (folder.empty())
        return Key{};
    std::ifstream in(folder + "/" + kHiveFileName, std::ios::binary);
    if (!in)
        return Key{};
    return ParseHive(in);
}

bool MakeFolders(const std::string& folder, mode_t mode) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// Writes the whole tree to a temporary file next to the hive's file and renames
// it over that file, so that a reader never sees a half-written hive.
bool SaveHive(RegistryHive hive, const std::string& folder, const Key& root) {
    const bool machine = hive == RegistryHive::LocalMachine;
    if (folder.empty() || !MakeFolders(folder, machine ? 0755 : 0700))
        return false;
    std::string text = "# Tarnwick settings: [key path], then name=s:text or name=n:number\n";
    AppendKey(text, root, "", true);
    const std::string target = folder + "/" + kHiveFileName;
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written =
        ::fchmod(fd, machine ? 0644 : 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The hive's tree as stored in its current folder; reloaded when the folder
// changed since the last access. The caller holds the hive's lock.
Key& CurrentRoot(RegistryHive hive, HiveState& state) {
    const std::string folder = RegistryFolder(hive);
    if (!state.loaded || folder != state.folder) {
        state.root = LoadHive(folder);
        state.folder = folder;
        state.loaded = true;
    }
    return state.root;
}

template <class Reader> auto ReadHive(RegistryHive hive, Reader reader) {
    HiveState& state = StateOf(hive);
    std::lock_guard<std::mutex> lock(state.mutex);
    return reader(CurrentRoot(hive, state));
}

// Applies a change to a copy of the tree and keeps it only when the hive's file
// took it, so that memory and file never disagree.
template <class Change> bool ChangeHive(RegistryHive hive, Change change) {
    HiveState& state = StateOf(hive);
    std::lock_guard<std::mutex> lock(state.mutex);
    Key& root = CurrentRoot(hive, state);
    if (state.refuseWrites)
        return false;
    Key changed = root;
    if (!change(changed) || !SaveHive(hive, state.folder, changed))
        return false;
    root = std::move(changed);
    return true;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder() {
    std::string home = EnvironmentValue("HOME");
    if (!home.empty())
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr)
        return found->pw_dir;
    return "";
}

} // namespace

RegistryValue RegistryValue::FromString(std::string text) {
    RegistryValue value;
    value.type = Type::String;
    value.text = std::move(text);
    return value;
}

RegistryValue RegistryValue::FromNumber(long number) {
    RegistryValue value;
    value.type = Type::Number;
    value.number = number;
    return value;
}

bool RegistryValue::operator==(const RegistryValue& other) const {
    if (type != other.type)
        return false;
    return type == Type::Number ? number == other.number : text == other.text;
}

bool RegistryNamesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

std::string RegistryFolder(RegistryHive hive) {
    if (hive == RegistryHive::LocalMachine) {
        const std::string redirected = EnvironmentValue("AMP_MACHINE_CONFIG_DIR");
        return redirected.empty() ? std::string("/etc/xdg/") + kVendorFolderName : redirected;
    }
    const std::string redirected = EnvironmentValue("AMP_USER_CONFIG_DIR");
    if (!redirected.empty())
        return redirected;
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
    const std::string xdg = EnvironmentValue("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg[0] == '/')
        return xdg + "/" + kVendorFolderName;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config/" + kVendorFolderName;
}

bool RegistryKeyExists(RegistryHive hive, const std::string& keyPath) {
    return ReadHive(hive, [&](Key& root) { return FindKey(root, keyPath) != nullptr; });
}

std::vector<std::string> RegistrySubkeyNames(RegistryHive hive, const std::string& keyPath) {
    return ReadHive(hive, [&](Key& root) {
        std::vector<std::string> names;
        if (Key* key = FindKey(root, keyPath)) {
            for (const Key& subkey : key->subkeys)
                names.push_back(subkey.name);
        }
        return names;
    });
}

std::vector<std::string> RegistryValueNames(RegistryHive hive, const std::string& keyPath) {
    return ReadHive(hive, [&](Key& root) {
        std::vector<std::string> names;
        if (Key* key = FindKey(root, keyPath)) {
            for (const auto& entry : key->values)
                names.push_back(entry.first);
        }
        return names;
    });
}

std::optional<RegistryValue> RegistryQueryValue(RegistryHive hive, const std::string& keyPath,
                                                const std::string& name) {
    return ReadHive(hive, [&](Key& root) -> std::optional<RegistryValue> {
        Key* key = FindKey(root, keyPath);
        if (key == nullptr)
            return std::nullopt;
        const RegistryValue* value = FindValue(*key, name);
        return value != nullptr ? std::optional<RegistryValue>(*value) : std::nullopt;
    });
}

bool RegistryCreateKey(RegistryHive hive, const std::string& keyPath) {
    return ChangeHive(hive, [&](Key& root) {
        CreateKeyPath(root, SplitKeyPath(keyPath));
        return true;
    });
}

bool RegistrySetValue(RegistryHive hive, const std::string& keyPath, const std::string& name,
                      const RegistryValue& value) {
    return ChangeHive(hive, [&](Key& root) {
        SetValueOf(CreateKeyPath(root, SplitKeyPath(keyPath)), name, value);
        return true;
    });
}

bool RegistryCopyKey(RegistryHive hive, const std::string& sourcePath,
                     const std::string& targetPath) {
    const std::vector<std::string> source = SplitKeyPath(sourcePath);
    const std::vector<std::string> target = SplitKeyPath(targetPath);
    if (source.empty() || target.empty() || IsWithin(target, source) || IsWithin(source, target))
        return false;
    return ChangeHive(hive, [&](Key& root) {
        const Key* found = FindKeyOf(root, source, source.size());
        if (found == nullptr)
            return false;
        // Copied first: creating the target may move the keys around in memory.
        const Key copy = *found;
        MergeKey(CreateKeyPath(root, target), copy);
        return true;
    });
}

bool RegistryDeleteValue(RegistryHive hive, const std::string& keyPath, const std::string& name) {
    return ChangeHive(hive, [&](Key& root) {
        Key* key = FindKey(root, keyPath);
        if (key == nullptr)
            return false;
        for (auto entry = key->values.begin(); entry != key->values.end(); ++entry) {
            if (RegistryNamesEqual(entry->first, name)) {
                key->values.erase(entry);
                return true;
            }
        }
        return false;
    });
}

bool RegistryDeleteKey(RegistryHive hive, const std::string& keyPath) {
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    if (parts.empty())
        return false;
    return ChangeHive(hive, [&](Key& root) {
        Key* parent = FindKeyOf(root, parts, parts.size() - 1);
        if (parent == nullptr)
            return false;
        for (auto subkey = parent->subkeys.begin(); subkey != parent->subkeys.end(); ++subkey) {
            if (RegistryNamesEqual(subkey->name, parts.back())) {
                parent->subkeys.erase(subkey);
                return true;
            }
        }
        return false;
    });
}

bool RegistryRenameValue(RegistryHive hive, const std::string& keyPath, const std::string& oldName,
                         const std::string& newName) {
    return ChangeHive(hive, [&](Key& root) {
        Key* key = FindKey(root, keyPath);
        if (key == nullptr)
            return false;
        const bool caseOnly = RegistryNamesEqual(oldName, newName);
        if (!caseOnly && FindValue(*key, newName) != nullptr)
            return false;
        for (auto& entry : key->values) {
            if (RegistryNamesEqual(entry.first, oldName)) {
                entry.first = newName;
                return true;
            }
        }
        return false;
    });
}

bool RegistryRenameKey(RegistryHive hive, const std::string& keyPath, const std::string& newName) {
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    if (parts.empty() || newName.empty() || newName.find(kKeySeparator) != std::string::npos)
        return false;
    return ChangeHive(hive, [&](Key& root) {
        Key* parent = FindKeyOf(root, parts, parts.size() - 1);
        if (parent == nullptr)
            return false;
        if (!RegistryNamesEqual(parts.back(), newName) && FindSubkey(*parent, newName) != nullptr)
            return false;
        Key* key = FindSubkey(*parent, parts.back());
        if (key == nullptr)
            return false;
        key->name = newName;
        return true;
    });
}

void RegistryRefuseWrites(RegistryHive hive, bool refuse) {
    HiveState& state = StateOf(hive);
    std::lock_guard<std::mutex> lock(state.mutex);
    state.refuseWrites = refuse;
}
