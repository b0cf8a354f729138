// The settings file as the registry reads it: every key and value walked, then one value
// written, which rewrites the file, and the file read again must give the same tree. Every name
// and text read must be UTF-8 the toolkit can convert back.

#include "FuzzSupport.h"

#include "platform/Registry.h"
#include "platform/SafeUtf8.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr RegistryHive kHive = RegistryHive::CurrentUser;

// Every key path, value name and value in reading order, as one text.
// Key paths nest no deeper than kDeepestRegistryKeyPath, which the store keeps to. A key whose
// name holds a separator (written "%5C" in a file) cannot be named in a path: its path names
// another key, maybe the one holding it, so the walk passes it over rather than going round.
void RequireSafeUtf8(const std::string& text) {
    if (SafeUtf8(text) != text)
        __builtin_trap();
}

void Describe(const std::string& keyPath, std::string& out) {
    for (const std::string& name : RegistryValueNames(kHive, keyPath)) {
        RequireSafeUtf8(name);
        const std::optional<RegistryValue> value = RegistryQueryValue(kHive, keyPath, name);
        out += keyPath + "|" + name + "|";
        if (value && value->type == RegistryValue::Type::String)
            RequireSafeUtf8(value->text);
        if (value)
            out += value->type == RegistryValue::Type::String ? "s" + value->text
                                                              : "n" + std::to_string(value->number);
        out += "\n";
    }
    for (const std::string& subkey : RegistrySubkeyNames(kHive, keyPath)) {
        RequireSafeUtf8(subkey);
        if (subkey.find('\\') == std::string::npos)
            Describe(keyPath + "\\" + subkey, out);
    }
}

std::string FreshFolder() {
    static unsigned counter = 0;
    const std::string folder = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                               "/amp-fuzz-registry-" + std::to_string(::getpid()) + "-" +
                               std::to_string(counter++);
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

// The folder holds the settings file and, once the store changed it, the store's lock beside it.
void RemoveFolder(const std::string& folder) {
    std::remove((folder + "/registry.conf").c_str());
    std::remove((folder + "/registry.conf.lock").c_str());
    ::rmdir(folder.c_str());
}

} // namespace

void PrepareFuzzTarget() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = FreshFolder();
    if (std::FILE* file = std::fopen((folder + "/registry.conf").c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    ::setenv("AMP_USER_CONFIG_DIR", folder.c_str(), 1);
    std::string read;
    Describe("", read);
    if (RegistrySetValue(kHive, "Software\\Tarnwick\\Fuzz", "Written",
                         RegistryValue::FromNumber(1))) {
        std::string written;
        Describe("", written);
        // The same file read into a fresh tree: the rewrite kept everything.
        const std::string copy = FreshFolder();
        std::rename((folder + "/registry.conf").c_str(), (copy + "/registry.conf").c_str());
        ::setenv("AMP_USER_CONFIG_DIR", copy.c_str(), 1);
        std::string reread;
        Describe("", reread);
        if (reread != written)
            __builtin_trap();
        RemoveFolder(copy);
    }
    RemoveFolder(folder);
    return 0;
}
