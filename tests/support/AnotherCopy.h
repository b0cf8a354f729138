#pragma once

// Another copy of the program that changes the settings while the test's copy runs: a process
// of its own (settings-writer) over the same settings folders, which makes one change through
// the settings store and ends.

#include "framework/Config.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wx/confbase.h>

extern char** environ;

namespace anothercopy {

// The key of the program's own settings (CreateAppConfig), below which the keys named lie.
inline std::string ProgramKey() {
    const std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    return "Software\\" + config->GetVendorName().ToStdString(wxConvUTF8) + "\\" +
           config->GetAppName().ToStdString(wxConvUTF8);
}

// Runs settings-writer with the arguments until it ends; its exit status, -1 when it did not
// end within a bound that no sound run comes near (it is then killed).
inline int Run(std::vector<std::string> arguments) {
    constexpr int kMostMs = 60000;
    constexpr int kPollMs = 5;
    arguments.insert(arguments.begin(), AMP_SETTINGS_WRITER);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    for (int waited = 0;; waited += kPollMs) {
        int raw = 0;
        const pid_t ended = ::waitpid(pid, &raw, WNOHANG);
        if (ended == pid)
            return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        if (ended < 0 && errno != EINTR)
            return -1;
        if (waited >= kMostMs) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        ::usleep(kPollMs * 1000);
    }
}

// A text value below the program's key, as the other copy stores it.
inline int SetText(const std::string& keyBelowProgram, const std::string& name,
                   const std::string& text) {
    return Run({"set", ProgramKey() + "\\" + keyBelowProgram, name, text});
}

// A key below the program's key, with its subkeys, as the other copy removes it.
inline int DeleteKey(const std::string& keyBelowProgram) {
    return Run({"delete", ProgramKey() + "\\" + keyBelowProgram});
}

} // namespace anothercopy
