#include "platform/Registry.h"

#include "platform/BoundedFlock.h"
#include "platform/SafeUtf8.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace {

constexpr const char* kVendorFolderName = "Tarnwick";
constexpr const char* kHiveFileName = "registry.conf";
constexpr char kKeySeparator = '\\';

// The deepest key path the program writes has six keys ("Software\Tarnwick\<program>\Custom
// presets\<method>\<preset>"), and the other programs of the vendor nest alike. A path ten
// times as deep is no setting: such keys are dropped when a file is read and refused when a
// change would make them.
constexpr size_t kDeepestKeyPath = kDeepestRegistryKeyPath;
// A settings file holds some kilobytes: window places, recent files, presets. What lies
// beyond this many bytes is not read.
constexpr size_t kLargestHiveBytes = size_t{16} << 20;
// The longest value the program stores is a file path: 4,096 bytes, at most three bytes each
// once escaped. A line of a megabyte is no setting; it is dropped when a file is read.
constexpr size_t kLongestHiveLineBytes = size_t{1} << 20;
// The program's key paths hold some dozens of bytes, a preset's name some more. Longer names
// and paths are dropped when a file is read, and refused when a change would make them: each
// key's line holds its whole path, so a file of long paths, as deep as the depth allows, would
// be written back many times larger than it was read.
constexpr size_t kLongestKeyNameBytes = kLongestRegistryKeyName;
constexpr size_t kLongestKeyPathBytes = kLongestRegistryKeyPath;

// The entries of a key (its subkeys or its values) in their order, each found by its name
// through an index of positions, so that a key of many subkeys or values finds one in constant
// time. An entry's name changes only through Rename, which keeps the index.
template <class Entry> class NamedList {
public:
    const std::vector<Entry>& All() const { return entries_; }
    Entry& At(size_t position) { return entries_[position]; }
    bool Empty() const { return entries_.empty(); }

    Entry* Find(const std::string& name) {
        const auto found = positions_.find(RegistryFoldedName(name));
        return found == positions_.end() ? nullptr : &entries_[found->second];
    }
    // The entry of the name, the given one added at the end when there is none.
    Entry& Add(Entry entry) {
        const auto [found, added] =
            positions_.emplace(RegistryFoldedName(entry.name), entries_.size());
        if (added)
            entries_.push_back(std::move(entry));
        return entries_[found->second];
    }
    bool Remove(const std::string& name) {
        const auto found = positions_.find(RegistryFoldedName(name));
        if (found == positions_.end())
            return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(found->second));
        positions_.clear();
        for (size_t i = 0; i < entries_.size(); ++i)
            positions_.emplace(RegistryFoldedName(entries_[i].name), i);
        return true;
    }
    // The caller makes sure no other entry has the new name.
    bool Rename(const std::string& oldName, const std::string& newName) {
        const auto found = positions_.find(RegistryFoldedName(oldName));
        if (found == positions_.end())
            return false;
        const size_t position = found->second;
        positions_.erase(found);
        entries_[position].name = newName;
        positions_[RegistryFoldedName(newName)] = position;
        return true;
    }
    std::vector<Entry> TakeAll() {
        positions_.clear();
        return std::move(entries_);
    }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> positions_;
};

struct NamedValue {
    std::string name;
    RegistryValue value;
};

// Freeing, copying and saving walk a tree with lists of their own rather than by recursion, so
// that no tree, however deep, can overflow the stack.
struct Key {
    std::string name;
    NamedList<Key> subkeys;
    NamedList<NamedValue> values;

    Key() = default;
    explicit Key(std::string keyName) : name(std::move(keyName)) {}
    Key(Key&&) noexcept = default;
    Key& operator=(Key&&) noexcept = default;
    Key(const Key&) = delete; // copied by CopyTree
    Key& operator=(const Key&) = delete;
    ~Key();
};

Key::~Key() {
    // Each key is taken out of its parent before it goes, so that none frees a subkey that
    // still holds keys of its own.
    std::vector<Key> pending = subkeys.TakeAll();
    while (!pending.empty()) {
        Key last = std::move(pending.back());
        pending.pop_back();
        for (Key& subkey : last.subkeys.TakeAll())
            pending.push_back(std::move(subkey));
    }
}

Key CopyTree(const Key& source) {
    Key copy(source.name);
    copy.values = source.values;
    std::vector<std::pair<const Key*, Key*>> pending{{&source, &copy}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        for (const Key& subkey : from->subkeys.All())
            to->subkeys.Add(Key(subkey.name)).values = subkey.values;
        // Taken once all are made: making one may move its siblings in memory.
        for (size_t i = 0; i < from->subkeys.All().size(); ++i)
            pending.emplace_back(&from->subkeys.All()[i], &to->subkeys.At(i));
    }
    return copy;
}

// The levels of keys below the key, the key itself not counted.
size_t LevelsBelow(const Key& key) {
    size_t deepest = 0;
    std::vector<std::pair<const Key*, size_t>> pending{{&key, 0}};
    while (!pending.empty()) {
        const auto [at, level] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, level);
        for (const Key& subkey : at->subkeys.All())
            pending.emplace_back(&subkey, level + 1);
    }
    return deepest;
}

// What tells one version of a hive's file from another. Every change renames a new file into
// place, so a file another process wrote since has another inode; one rewritten in place by hand
// has another size or time.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    bool operator==(const FileIdentity& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modifiedSeconds == other.modifiedSeconds &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

FileIdentity IdentityOf(const struct stat& info) {
    return {true,         info.st_dev,         info.st_ino,
            info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

// The identity of the file at the path; none when there is no file to read there.
FileIdentity IdentityAt(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? IdentityOf(info) : FileIdentity{};
}

// A start reads thousands of entries in a row, and a look at the file is a system call: a read
// looks whether another process replaced the file only when the last look is this long past, so
// that what another copy of the program changed is read within that time. A change always looks.
constexpr std::chrono::milliseconds kFileLookInterval{1};

struct HiveState {
    std::mutex mutex;
    bool loaded = false;
    std::string folder; // the folder the tree was loaded from
    FileIdentity file;  // the file the tree was read from or last written to
    std::chrono::steady_clock::time_point lookedAtFile;
    Key root;
    bool refuseWrites = false;
    // Moves each time the tree is read from the file: at the first access, and whenever another
    // process replaced the file or the folder changed. This process's own changes leave it.
    unsigned long readCount = 0;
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

// The key named by the first `count` parts of a split path.
Key* FindKeyOf(Key& root, const std::vector<std::string>& parts, size_t count) {
    Key* key = &root;
    for (size_t i = 0; i < count && key != nullptr; ++i)
        key = key->subkeys.Find(parts[i]);
    return key;
}

Key* FindKey(Key& root, const std::string& keyPath) {
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    return FindKeyOf(root, parts, parts.size());
}

Key& CreateKeyPath(Key& root, const std::vector<std::string>& parts) {
    Key* key = &root;
    for (const std::string& part : parts)
        key = &key->subkeys.Add(Key(part));
    return *key;
}

// A value of the name keeps the spelling it was first given.
void SetValueOf(Key& key, const std::string& name, const RegistryValue& value) {
    key.values.Add(NamedValue{name, value}).value = value;
}

// Puts the source's values and subkeys into the target, replacing values of the same name.
void MergeKey(Key& target, const Key& source) {
    std::vector<std::pair<Key*, const Key*>> pending{{&target, &source}};
    while (!pending.empty()) {
        const auto [into, from] = pending.back();
        pending.pop_back();
        for (const NamedValue& entry : from->values.All())
            SetValueOf(*into, entry.name, entry.value);
        for (const Key& subkey : from->subkeys.All())
            into->subkeys.Add(Key(subkey.name));
        // Found once all are made: making one may move its siblings in memory.
        for (const Key& subkey : from->subkeys.All())
            pending.emplace_back(into->subkeys.Find(subkey.name), &subkey);
    }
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

// The file's text as it is made: each line is taken only when the reader takes it back whole.
class HiveTextBuilder {
public:
    HiveTextBuilder()
        : text_("# Tarnwick settings: [key path], then name=s:text or name=n:number\n") {}

    // False when the line, or the text with it, passes a bound of what the reader takes.
    bool AddLine(const std::string& line) {
        if (line.size() > kLongestHiveLineBytes ||
            text_.size() + line.size() + 1 > kLargestHiveBytes)
            return false;
        text_ += line;
        text_ += '\n';
        return true;
    }

    bool AddValues(const Key& key) {
        for (const auto& [name, value] : key.values.All()) {
            const std::string line = value.type == RegistryValue::Type::Number
                                         ? Escape(name) + "=n:" + std::to_string(value.number)
                                         : Escape(name) + "=s:" + Escape(value.text);
            if (!AddLine(line))
                return false;
        }
        return true;
    }

    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The file's text: each key's line, then its values, then its subkeys in order. Each key's
// path is its parent's with its own name added, so the text takes time in proportion to its
// length. Nothing when the reader would not take all of it back (a key beyond the bounds of a
// key path, a line or a text beyond the bounds of a file): making it stops there, so that a
// tree whose text would be far larger costs no more than the bound.
std::optional<std::string> HiveText(const Key& root) {
    HiveTextBuilder text;
    if (!root.values.Empty() && !(text.AddLine("[]") && text.AddValues(root)))
        return std::nullopt;
    std::string path;
    // Each key with its parent's path as written and in bytes, and its depth; taken in file
    // order from the back.
    struct Pending {
        const Key* key;
        size_t parentWritten;
        size_t parentBytes;
        size_t depth;
    };
    std::vector<Pending> pending;
    const auto addSubkeysOf = [&pending](const Key& key, size_t written, size_t bytes,
                                         size_t depth) {
        const std::vector<Key>& subkeys = key.subkeys.All();
        for (auto subkey = subkeys.rbegin(); subkey != subkeys.rend(); ++subkey)
            pending.push_back({&*subkey, written, bytes, depth + 1});
    };
    addSubkeysOf(root, 0, 0, 0);
    while (!pending.empty()) {
        const Pending at = pending.back();
        pending.pop_back();
        const size_t pathBytes = at.parentBytes + (at.depth > 1 ? 1 : 0) + at.key->name.size();
        if (at.depth > kDeepestKeyPath || at.key->name.size() > kLongestKeyNameBytes ||
            pathBytes > kLongestKeyPathBytes)
            return std::nullopt;
        path.resize(at.parentWritten);
        if (at.depth > 1)
            path += kKeySeparator;
        path += Escape(at.key->name, true);
        if (!text.AddLine("[" + path + "]") || !text.AddValues(*at.key))
            return std::nullopt;
        addSubkeysOf(*at.key, path.size(), pathBytes, at.depth);
    }
    return text.Take();
}

// The number of names in a key path: the parts between separators that are not empty.
size_t CountKeyNames(std::string_view keyPath) {
    size_t count = 0;
    bool inName = false;
    for (const char c : keyPath) {
        if (c == kKeySeparator) {
            inName = false;
        } else if (!inName) {
            inName = true;
            ++count;
        }
    }
    return count;
}

// A key or value name as the file writes it, taken as the name the program uses: bytes that are
// not the UTF-8 of a character are read as U+FFFD, as texts are, so that whatever reads the
// name can convert it and name the key or value with it again.
std::string ReadName(const std::string& written) {
    return SafeUtf8(Unescape(written));
}

std::optional<RegistryValue> ParseValue(char type, const std::string& content) {
    if (type == 's')
        return RegistryValue::FromString(SafeUtf8(Unescape(content)));
    if (type != 'n')
        return std::nullopt;
    long number = 0;
    const char* end = content.data() + content.size();
    const auto result = std::from_chars(content.data(), end, number);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return RegistryValue::FromNumber(number);
}

// Builds the tree of a file's lines. The keys are kept flat while reading, each subkey and
// value found by name through one index, so that a file of many keys or values reads in time
// in proportion to its length; the tree is made of them at the end.
class HiveReader {
public:
    void ReadLine(std::string_view line);
    Key TakeTree();

    size_t deepKeysDropped = 0;
    size_t longKeysDropped = 0;
    size_t longLinesDropped = 0;

private:
    struct FlatKey {
        std::string name;
        std::vector<size_t> subkeys;
        std::vector<NamedValue> values;
    };

    // The index's name of a subkey or value of the key: the key's number, then the name in
    // lower case.
    static std::string IndexName(size_t key, const std::string& name);
    size_t SubkeyOf(size_t key, const std::string& name);

    std::vector<FlatKey> keys_ = std::vector<FlatKey>(1); // the root first
    std::unordered_map<std::string, size_t> subkeyIndex_;
    std::unordered_map<std::string, size_t> valueIndex_;
    std::optional<size_t> current_ = 0; // none after a dropped key line: its values go too
};

std::string HiveReader::IndexName(size_t key, const std::string& name) {
    return std::to_string(key) + kKeySeparator + RegistryFoldedName(name);
}

size_t HiveReader::SubkeyOf(size_t key, const std::string& name) {
    const auto [entry, added] = subkeyIndex_.emplace(IndexName(key, name), keys_.size());
    if (added) {
        keys_[key].subkeys.push_back(keys_.size());
        keys_.push_back(FlatKey{name, {}, {}});
    }
    return entry->second;
}

void HiveReader::ReadLine(std::string_view line) {
    if (line.empty() || line[0] == '#')
        return;
    const bool keyLine = line.size() >= 2 && line[0] == '[' && line.back() == ']';
    if (line.size() > kLongestHiveLineBytes) {
        ++longLinesDropped;
        // The values after a key line dropped are not the previous key's.
        if (line[0] == '[')
            current_.reset();
        return;
    }
    if (keyLine) {
        const std::string keyPath(line.substr(1, line.size() - 2));
        if (CountKeyNames(keyPath) > kDeepestKeyPath) {
            ++deepKeysDropped;
            current_.reset();
            return;
        }
        std::vector<std::string> names;
        size_t pathBytes = 0;
        for (const std::string& part : SplitKeyPath(keyPath)) {
            names.push_back(ReadName(part));
            pathBytes += (names.size() > 1 ? 1 : 0) + names.back().size();
            if (names.back().size() > kLongestKeyNameBytes || pathBytes > kLongestKeyPathBytes) {
                ++longKeysDropped;
                current_.reset();
                return;
            }
        }
        size_t key = 0;
        for (const std::string& name : names)
            key = SubkeyOf(key, name);
        current_ = key;
        return;
    }
    const size_t equals = line.find('=');
    if (!current_ || equals == std::string::npos || line.size() < equals + 3 ||
        line[equals + 2] != ':')
        return;
    std::optional<RegistryValue> value =
        ParseValue(line[equals + 1], std::string(line.substr(equals + 3)));
    if (!value)
        return;
    std::string name = ReadName(std::string(line.substr(0, equals)));
    auto& values = keys_[*current_].values;
    const auto [entry, added] = valueIndex_.emplace(IndexName(*current_, name), values.size());
    if (added)
        values.push_back({std::move(name), std::move(*value)});
    else
        values[entry->second].value = std::move(*value);
}

Key HiveReader::TakeTree() {
    // A subkey always comes after its key, so going backwards each key's subkeys are complete
    // when the key takes them.
    std::vector<Key> made(keys_.size());
    for (size_t index = keys_.size(); index-- > 0;) {
        FlatKey& flat = keys_[index];
        Key& key = made[index];
        key.name = std::move(flat.name);
        for (NamedValue& value : flat.values)
            key.values.Add(std::move(value));
        for (const size_t subkey : flat.subkeys)
            key.subkeys.Add(std::move(made[subkey]));
    }
    return std::move(made[0]);
}

// Tells what a file held beyond the bounds of a settings file on the standard error, which
// the desktop keeps in its log: the settings are read without it.
void WarnOfDroppedParts(const std::string& file, const HiveReader& reader, bool cutShort) {
    if (reader.deepKeysDropped > 0)
        std::fprintf(stderr,
                     "Warning: %s: %zu key paths of more than %zu keys were dropped with their "
                     "values.\n",
                     file.c_str(), reader.deepKeysDropped, kDeepestKeyPath);
    if (reader.longKeysDropped > 0)
        std::fprintf(stderr,
                     "Warning: %s: %zu key paths with a name of more than %zu bytes or of more "
                     "than %zu bytes in all were dropped with their values.\n",
                     file.c_str(), reader.longKeysDropped, kLongestKeyNameBytes,
                     kLongestKeyPathBytes);
    if (reader.longLinesDropped > 0)
        std::fprintf(stderr, "Warning: %s: %zu lines of more than %zu bytes were dropped.\n",
                     file.c_str(), reader.longLinesDropped, kLongestHiveLineBytes);
    if (cutShort)
        std::fprintf(stderr, "Warning: %s: the text beyond %zu bytes was dropped.\n", file.c_str(),
                     kLargestHiveBytes);
}

// The file's text, read no further than a little beyond the bound.
std::string ReadBounded(std::istream& in) {
    std::string text;
    char chunk[4096];
    while (text.size() <= kLargestHiveBytes) {
        in.read(chunk, sizeof chunk);
        if (in.gcount() <= 0)
            break;
        text.append(chunk, static_cast<size_t>(in.gcount()));
    }
    return text;
}

std::string HiveFile(const std::string& folder) {
    return folder + "/" + kHiveFileName;
}

Key LoadHive(const std::string& folder) {
    if (folder.empty())
        return Key{};
    const std::string file = HiveFile(folder);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Key{};
    std::string text = ReadBounded(in);
    const bool cutShort = text.size() > kLargestHiveBytes;
    if (cutShort)
        text.resize(text.rfind('\n', kLargestHiveBytes - 1) + 1);
    HiveReader reader;
    const std::string_view lines(text);
    for (size_t start = 0; start < lines.size();) {
        size_t end = lines.find('\n', start);
        if (end == std::string_view::npos)
            end = lines.size();
        reader.ReadLine(lines.substr(start, end - start));
        start = end + 1;
    }
    WarnOfDroppedParts(file, reader, cutShort);
    return reader.TakeTree();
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

// Writes the whole tree to a temporary file next to the hive's file and renames it over that
// file, so that a reader never sees a half-written hive. The identity of the file written, which
// the rename keeps; none when it could not be written.
std::optional<FileIdentity> SaveHive(RegistryHive hive, const std::string& folder,
                                     const Key& root) {
    const std::optional<std::string> text = HiveText(root);
    if (!text)
        return std::nullopt;
    const std::string target = HiveFile(folder);
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    const bool written = ::fchmod(fd, hive == RegistryHive::LocalMachine ? 0644 : 0600) == 0 &&
                         WriteAll(fd, *text) && ::fsync(fd) == 0 && ::fstat(fd, &info) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    return IdentityOf(info);
}

// The action whose changes the calling thread makes now: the innermost one begun, else the
// thread's default one, else none, each change then being an action of its own.
thread_local RegistryChangeAction::Wait* actionWait = nullptr;
thread_local std::optional<RegistryChangeAction::Wait> defaultWait;
thread_local RegistryRefusal lastRefusal = RegistryRefusal::None;
std::atomic<void (*)(bool waiting)> waitObserver{nullptr};

bool Refuse(RegistryRefusal why) {
    lastRefusal = why;
    return false;
}

// Tells the observer that a change waits, for as long as the object lives.
class WaitingTold {
public:
    WaitingTold() : observer_(waitObserver.load(std::memory_order_relaxed)) {
        if (observer_ != nullptr)
            observer_(true);
    }
    ~WaitingTold() {
        if (observer_ != nullptr)
            observer_(false);
    }
    WaitingTold(const WaitingTold&) = delete;
    WaitingTold& operator=(const WaitingTold&) = delete;

private:
    void (*observer_)(bool waiting);
};

// The lock between processes is a file of its own beside the hive's file, since every change
// replaces that one. Before it waits for the lock, a change takes its place in a queue, the lock
// of a second file, which it lets go once it holds the lock: a copy that has just let the lock go
// and comes back for it at once then waits behind the one that was waiting, rather than taking
// the lock again before that one was woken. Copies that know no queue take the lock alone, and
// are only served less fairly.
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kQueueSuffix = ".queue";

// A lock file is opened without following a link and never written, and only its owner may open
// it, also in the machine's folder: anyone who may read could otherwise hold it for good. A pipe
// or device put at the name is no lock file; opening it did not block. -1 when it cannot be
// opened or is no regular file.
int OpenLockFile(const std::string& path) {
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Closing the last descriptor of the open file lets its lock go.
void CloseLockFile(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Holds the lock between processes on a hive's folder: a change reads the file, changes it and
// writes it under the lock, so that no copy of the program writes over a change it has not read.
// Reads need no lock: they find either the old file or the new one whole. While another process
// holds the lock or its place in the queue, a change waits, no longer than its action may still
// wait in all, and takes each as soon as it is let go.
class HiveFileLock {
public:
    HiveFileLock(const std::string& folder, RegistryChangeAction::Wait& wait)
        : fd_(OpenLockFile(HiveFile(folder) + kLockSuffix)) {
        int queue = OpenLockFile(HiveFile(folder) + kQueueSuffix);
        refusal_ = queue >= 0 && fd_ >= 0 ? TakeInTurn(queue, wait) : RegistryRefusal::NotPermitted;
        CloseLockFile(queue);
        if (refusal_ != RegistryRefusal::None)
            CloseLockFile(fd_);
    }
    ~HiveFileLock() { CloseLockFile(fd_); }
    HiveFileLock(const HiveFileLock&) = delete;
    HiveFileLock& operator=(const HiveFileLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    RegistryRefusal Refusal() const { return refusal_; }

private:
    // Takes the place in the queue, then the lock. An action whose wait is spent tries each once.
    RegistryRefusal TakeInTurn(int queue, RegistryChangeAction::Wait& wait) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        const Clock::time_point deadline = start + std::max(wait.left, Clock::duration::zero());
        std::optional<WaitingTold> told;
        FlockOutcome outcome = FlockOutcome::Taken;
        for (const int fd : {queue, fd_}) {
            outcome = TryFlock(fd);
            if (outcome == FlockOutcome::Held && start < deadline) {
                if (!told)
                    told.emplace();
                outcome = AwaitFlock(fd, deadline);
            }
            if (outcome != FlockOutcome::Taken)
                break;
        }
        if (told)
            wait.left = std::max(Clock::duration::zero(), wait.left - (Clock::now() - start));
        switch (outcome) {
        case FlockOutcome::Taken:
            return RegistryRefusal::None;
        case FlockOutcome::Held:
            wait.left = Clock::duration::zero();
            wait.gaveUp = true;
            return RegistryRefusal::HeldElsewhere;
        case FlockOutcome::Failed:
            break;
        }
        return RegistryRefusal::NotPermitted;
    }

    int fd_;
    RegistryRefusal refusal_ = RegistryRefusal::None;
};

// The hive's tree as stored in the folder; read again when the folder changed since the last
// access, or another process replaced the file, which a read looks at no more often than
// kFileLookInterval. The caller holds the hive's mutex.
Key& CurrentRoot(HiveState& state, const std::string& folder, bool forChange) {
    const auto now = std::chrono::steady_clock::now();
    if (state.loaded && folder == state.folder && !forChange &&
        now - state.lookedAtFile < kFileLookInterval)
        return state.root;
    state.lookedAtFile = now;
    const FileIdentity file = folder.empty() ? FileIdentity{} : IdentityAt(HiveFile(folder));
    if (!state.loaded || folder != state.folder || file != state.file) {
        // The identity taken before reading: should the file be replaced meanwhile, the tree is
        // newer than the identity says, and the next access reads it once more.
        state.root = LoadHive(folder);
        state.folder = folder;
        state.file = file;
        state.loaded = true;
        ++state.readCount;
    }
    return state.root;
}

template <class Reader> auto ReadHive(RegistryHive hive, Reader reader) {
    HiveState& state = StateOf(hive);
    std::lock_guard<std::mutex> lock(state.mutex);
    return reader(CurrentRoot(state, RegistryFolder(hive), false));
}

bool ChangesRefused(HiveState& state) {
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.refuseWrites;
}

// Applies a change to a copy of the tree as the file holds it now, under the lock between
// processes, and keeps it only when the file took it, so that memory and file never disagree.
// The lock is taken before the hive's mutex, so that this process's reads go on while another
// process keeps it.
template <class Change> bool ChangeHive(RegistryHive hive, Change change) {
    HiveState& state = StateOf(hive);
    if (ChangesRefused(state))
        return Refuse(RegistryRefusal::NotPermitted);
    const std::string folder = RegistryFolder(hive);
    if (folder.empty() || !MakeFolders(folder, hive == RegistryHive::LocalMachine ? 0755 : 0700))
        return Refuse(RegistryRefusal::NotPermitted);
    RegistryChangeAction::Wait ownWait{kRegistryActionWait};
    RegistryChangeAction::Wait& wait = actionWait != nullptr ? *actionWait
                                       : defaultWait         ? *defaultWait
                                                             : ownWait;
    const HiveFileLock fileLock(folder, wait);
    if (!fileLock.Held())
        return Refuse(fileLock.Refusal());
    std::lock_guard<std::mutex> lock(state.mutex);
    Key& root = CurrentRoot(state, folder, true);
    Key changed = CopyTree(root);
    if (!change(changed))
        return Refuse(RegistryRefusal::Invalid);
    const std::optional<FileIdentity> written = SaveHive(hive, folder, changed);
    if (!written)
        return Refuse(RegistryRefusal::NotWritten);
    root = std::move(changed);
    state.file = *written;
    lastRefusal = RegistryRefusal::None;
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

std::string RegistryFoldedName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded)
        c = LowerAscii(c);
    return folded;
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
            for (const Key& subkey : key->subkeys.All())
                names.push_back(subkey.name);
        }
        return names;
    });
}

std::vector<std::string> RegistryValueNames(RegistryHive hive, const std::string& keyPath) {
    return ReadHive(hive, [&](Key& root) {
        std::vector<std::string> names;
        if (Key* key = FindKey(root, keyPath)) {
            for (const NamedValue& entry : key->values.All())
                names.push_back(entry.name);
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
        const NamedValue* value = key->values.Find(name);
        return value != nullptr ? std::optional<RegistryValue>(value->value) : std::nullopt;
    });
}

bool RegistryCreateKey(RegistryHive hive, const std::string& keyPath) {
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    if (parts.size() > kDeepestKeyPath)
        return Refuse(RegistryRefusal::Invalid);
    return ChangeHive(hive, [&](Key& root) {
        CreateKeyPath(root, parts);
        return true;
    });
}

bool RegistrySetValue(RegistryHive hive, const std::string& keyPath, const std::string& name,
                      const RegistryValue& value) {
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    if (parts.size() > kDeepestKeyPath)
        return Refuse(RegistryRefusal::Invalid);
    return ChangeHive(hive, [&](Key& root) {
        SetValueOf(CreateKeyPath(root, parts), name, value);
        return true;
    });
}

bool RegistryCopyKey(RegistryHive hive, const std::string& sourcePath,
                     const std::string& targetPath) {
    const std::vector<std::string> source = SplitKeyPath(sourcePath);
    const std::vector<std::string> target = SplitKeyPath(targetPath);
    if (source.empty() || target.empty() || IsWithin(target, source) || IsWithin(source, target))
        return Refuse(RegistryRefusal::Invalid);
    return ChangeHive(hive, [&](Key& root) {
        const Key* found = FindKeyOf(root, source, source.size());
        if (found == nullptr)
            return false;
        // Copied first: creating the target may move the keys around in memory.
        const Key copy = CopyTree(*found);
        if (target.size() + LevelsBelow(copy) > kDeepestKeyPath)
            return false;
        MergeKey(CreateKeyPath(root, target), copy);
        return true;
    });
}

bool RegistryDeleteValue(RegistryHive hive, const std::string& keyPath, const std::string& name) {
    return ChangeHive(hive, [&](Key& root) {
        Key* key = FindKey(root, keyPath);
        return key != nullptr && key->values.Remove(name);
    });
}

bool RegistryDeleteKey(RegistryHive hive, const std::string& keyPath) {
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    if (parts.empty())
        return Refuse(RegistryRefusal::Invalid);
    return ChangeHive(hive, [&](Key& root) {
        Key* parent = FindKeyOf(root, parts, parts.size() - 1);
        return parent != nullptr && parent->subkeys.Remove(parts.back());
    });
}

bool RegistryRenameValue(RegistryHive hive, const std::string& keyPath, const std::string& oldName,
                         const std::string& newName) {
    return ChangeHive(hive, [&](Key& root) {
        Key* key = FindKey(root, keyPath);
        if (key == nullptr)
            return false;
        const bool caseOnly = RegistryNamesEqual(oldName, newName);
        if (!caseOnly && key->values.Find(newName) != nullptr)
            return false;
        return key->values.Rename(oldName, newName);
    });
}

bool RegistryRenameKey(RegistryHive hive, const std::string& keyPath, const std::string& newName) {
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    if (parts.empty() || newName.empty() || newName.find(kKeySeparator) != std::string::npos)
        return Refuse(RegistryRefusal::Invalid);
    return ChangeHive(hive, [&](Key& root) {
        Key* parent = FindKeyOf(root, parts, parts.size() - 1);
        if (parent == nullptr)
            return false;
        if (!RegistryNamesEqual(parts.back(), newName) && parent->subkeys.Find(newName) != nullptr)
            return false;
        return parent->subkeys.Rename(parts.back(), newName);
    });
}

unsigned long RegistryReadCount(RegistryHive hive) {
    HiveState& state = StateOf(hive);
    std::lock_guard<std::mutex> lock(state.mutex);
    CurrentRoot(state, RegistryFolder(hive), false);
    return state.readCount;
}

void RegistryRefuseWrites(RegistryHive hive, bool refuse) {
    HiveState& state = StateOf(hive);
    std::lock_guard<std::mutex> lock(state.mutex);
    state.refuseWrites = refuse;
}

RegistryRefusal RegistryLastRefusal() {
    return lastRefusal;
}

RegistryChangeAction::RegistryChangeAction(std::chrono::milliseconds wait)
    : own_{wait}, wait_(actionWait != nullptr ? actionWait : &own_),
      outermost_(actionWait == nullptr) {
    if (outermost_)
        actionWait = &own_;
}

RegistryChangeAction::~RegistryChangeAction() {
    if (outermost_)
        actionWait = nullptr;
}

bool RegistryChangeAction::GaveUpWaiting() const {
    return wait_->gaveUp;
}

bool RegistryRenewDefaultAction() {
    const bool gaveUp = defaultWait && defaultWait->gaveUp;
    defaultWait = RegistryChangeAction::Wait{kRegistryActionWait};
    return gaveUp;
}

void RegistrySetWaitObserver(void (*observer)(bool waiting)) {
    waitObserver.store(observer, std::memory_order_relaxed);
}
