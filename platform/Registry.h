#pragma once

// A small settings store with the shape of the Windows registry: two hives of
// keys, each key holding subkeys and typed values. Names compare ignoring ASCII
// case but keep the case they were created with. Each hive lives in one text
// file, of which the process keeps one tree that any number of short-lived
// readers and writers share. Other copies of the program use the same file:
// every change is made to the file as it is at that moment, under a lock
// between processes (a file beside it), then written whole to a new file renamed
// over the old one; reads take in what another copy wrote within a millisecond.
// So no copy loses another's changes, and none ever reads half a file.
//
// A copy holds the lock only for the moment its own change takes, and copies that wait for it
// take it in turn, each the moment it is let go, so that a copy that changes the settings again
// and again keeps no other out. But a copy that was stopped (a debugger, Ctrl+Z, a network
// folder that froze) or any other process may keep it for good: the changes of one action of
// the user wait for it at most kRegistryActionWait in all, and then give up, saying why.
//
// Names and string values are UTF-8: the bytes of a file that are not the UTF-8 of a character
// are read as U+FFFD.
//
// Key paths separate key names with '\'; empty parts are ignored, so
// "Software\\Tarnwick\\" and "\\Software\\Tarnwick" name the same key.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

enum class RegistryHive { CurrentUser, LocalMachine };

// The most keys a key path holds. Deeper keys in a file are dropped, with a warning on the
// standard error, when it is read.
constexpr size_t kDeepestRegistryKeyPath = 64;
// The longest key name, and the longest key path with its separators, in bytes. Longer ones
// in a file are dropped as deeper ones are.
constexpr size_t kLongestRegistryKeyName = 1024;
constexpr size_t kLongestRegistryKeyPath = 4096;

struct RegistryValue {
    enum class Type { String, Number };
    Type type = Type::String;
    std::string text; // UTF-8, for strings
    long number = 0;  // for numbers

    static RegistryValue FromString(std::string text);
    static RegistryValue FromNumber(long number);
    bool operator==(const RegistryValue& other) const;
};

// Whether two key or value names name the same thing (ASCII case ignored).
bool RegistryNamesEqual(const std::string& a, const std::string& b);
// The name as names are compared: its ASCII letters in lower case.
std::string RegistryFoldedName(const std::string& name);

// The folder that holds the hive's file: the current user's from
// AMP_USER_CONFIG_DIR, else $XDG_CONFIG_HOME/Tarnwick, else ~/.config/Tarnwick;
// the machine's from AMP_MACHINE_CONFIG_DIR, else /etc/xdg/Tarnwick.
std::string RegistryFolder(RegistryHive hive);

// A number that moves whenever the hive's tree is read from its file again: another process
// changed the file (or the folder is another one) since this process last read it. This
// process's own changes leave it. A look at the file as a read makes it, so that what keeps a
// list read from the hive can tell cheaply whether another copy of the program changed it.
unsigned long RegistryReadCount(RegistryHive hive);

bool RegistryKeyExists(RegistryHive hive, const std::string& keyPath);
std::vector<std::string> RegistrySubkeyNames(RegistryHive hive, const std::string& keyPath);
std::vector<std::string> RegistryValueNames(RegistryHive hive, const std::string& keyPath);
std::optional<RegistryValue> RegistryQueryValue(RegistryHive hive, const std::string& keyPath,
                                                const std::string& name);

// Changes; each returns false and leaves the hive unchanged when the key or value
// is missing, a name is not allowed, a key would lie deeper than kDeepestRegistryKeyPath,
// the lock beside the hive's file cannot be taken, another process holds it longer than the
// action may still wait, or the file cannot be written or would not be read back whole: a key
// name or path longer than the bounds above, a line of more than a megabyte or a file of more
// than 16 MB. RegistryLastRefusal says which.
bool RegistryCreateKey(RegistryHive hive, const std::string& keyPath);
bool RegistrySetValue(RegistryHive hive, const std::string& keyPath, const std::string& name,
                      const RegistryValue& value); // creates the key when missing
// Copies a key's values and subkeys, all levels down, into another key of the hive (created
// when missing; values of the same name are replaced) as one change: the hive holds all of it
// or none. Neither key may lie within the other.
bool RegistryCopyKey(RegistryHive hive, const std::string& sourcePath,
                     const std::string& targetPath);
bool RegistryDeleteValue(RegistryHive hive, const std::string& keyPath, const std::string& name);
bool RegistryDeleteKey(RegistryHive hive, const std::string& keyPath); // with its subkeys
bool RegistryRenameValue(RegistryHive hive, const std::string& keyPath, const std::string& oldName,
                         const std::string& newName);
bool RegistryRenameKey(RegistryHive hive, const std::string& keyPath, const std::string& newName);

// Makes every change of the hive fail as for a user without write rights.
void RegistryRefuseWrites(RegistryHive hive, bool refuse);

// Why the calling thread's last change returned false.
enum class RegistryRefusal {
    None,          // the last change was made
    HeldElsewhere, // another process held the lock or its queue longer than the change waited
    NotPermitted,  // the folder or the lock cannot be made or taken here, or changes are refused
    Invalid,       // no such key or value, a name not allowed, a key beyond the bounds
    NotWritten,    // the file could not be written
};
RegistryRefusal RegistryLastRefusal();

// The longest that the changes of one action of the user wait, in all, for the lock another
// process holds: a copy of the program holds it only for the milliseconds of its own change.
constexpr std::chrono::milliseconds kRegistryActionWait{5000};

// The changes the calling thread makes while the object lives are one action: together they
// wait no longer than the given time for the lock another process holds. Once that time is
// spent, each further change tries the lock once and gives up when it is held. An action begun
// while another lives on the thread is part of that one, and ends before it.
class RegistryChangeAction {
public:
    explicit RegistryChangeAction(std::chrono::milliseconds wait = kRegistryActionWait);
    ~RegistryChangeAction();
    RegistryChangeAction(const RegistryChangeAction&) = delete;
    RegistryChangeAction& operator=(const RegistryChangeAction&) = delete;

    // Whether one of its changes gave up because another process held the lock.
    bool GaveUpWaiting() const;

    // What the action may still wait, shared by the actions that are part of it.
    struct Wait {
        std::chrono::steady_clock::duration left;
        bool gaveUp = false;
    };

private:
    Wait own_;
    Wait* wait_;
    bool outermost_;
};

// Makes the changes the calling thread makes outside any action, from now until the next call,
// one action; true when the changes of the one that ends gave up waiting. A thread that never
// calls it makes each change outside an action an action of its own.
bool RegistryRenewDefaultAction();

// Told on the waiting thread when a change starts to wait for the lock another process holds,
// and when it stops waiting; none by default.
void RegistrySetWaitObserver(void (*observer)(bool waiting));
