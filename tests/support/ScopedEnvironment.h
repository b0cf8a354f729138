#pragma once

// Test helpers that change the process environment and undo it afterwards.

#include "support/TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// Sets or clears one environment variable for the lifetime of the object.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironmentVariable() {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// The name the environment tests have always used for the one temporary-folder helper.
using TemporaryFolder = TempFolder;

// Points both configuration folders at fresh temporary folders, so that a test
// starts from empty settings and never touches the real ones.
class TemporaryConfigFolders {
public:
    TemporaryConfigFolders()
        : m_user("AMP_USER_CONFIG_DIR", (m_root.Path() + "/user/Tarnwick").c_str()),
          m_machine("AMP_MACHINE_CONFIG_DIR", (m_root.Path() + "/machine/Tarnwick").c_str()) {}

    std::string UserFolder() const { return m_root.Path() + "/user/Tarnwick"; }
    std::string MachineFolder() const { return m_root.Path() + "/machine/Tarnwick"; }
    const std::string& Root() const { return m_root.Path(); }

private:
    TempFolder m_root;
    ScopedEnvironmentVariable m_user;
    ScopedEnvironmentVariable m_machine;
};
