#pragma once

// Test helpers that change the process environment and undo it afterwards.

#include "platform/Registry.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// Sets or clears one environment variable for the lifetime of the object.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironmentVariable() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The name the environment tests have always used for the one temporary-folder helper.
using TemporaryFolder = TempFolder;

// Points both configuration folders at fresh temporary folders, so that a test
// starts from empty settings and never touches the real ones.
class TemporaryConfigFolders {
public:
    TemporaryConfigFolders()
        : user_("AMP_USER_CONFIG_DIR", (root_.Path() + "/user/Tarnwick").c_str()),
          machine_("AMP_MACHINE_CONFIG_DIR", (root_.Path() + "/machine/Tarnwick").c_str()) {}

    std::string UserFolder() const { return root_.Path() + "/user/Tarnwick"; }
    std::string MachineFolder() const { return root_.Path() + "/machine/Tarnwick"; }
    const std::string& Root() const { return root_.Path(); }

private:
    TempFolder root_;
    ScopedEnvironmentVariable user_;
    ScopedEnvironmentVariable machine_;
};

// Makes the settings store read its files again, as a new process would, rather than answer
// from what it holds: it reads afresh a folder other than the one it read last.
inline void ReadSettingsAgain() {
    TempFolder elsewhere;
    ScopedEnvironmentVariable user("AMP_USER_CONFIG_DIR", elsewhere.Path().c_str());
    ScopedEnvironmentVariable machine("AMP_MACHINE_CONFIG_DIR", elsewhere.Path().c_str());
    RegistryKeyExists(RegistryHive::CurrentUser, "x");
    RegistryKeyExists(RegistryHive::LocalMachine, "x");
}
