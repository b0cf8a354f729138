#include "platform/ProgramLauncher.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::mutex launcherMutex;

ProgramLauncher& CurrentLauncher() {
    static ProgramLauncher launcher = SpawnDetached;
    return launcher;
}

WaitingRunner& CurrentRunner() {
    static WaitingRunner runner = SpawnAndWait;
    return runner;
}

// What a started program writes goes nowhere. The programs are the desktop's helpers and other
// windowed programs, whose words are meant for no one; on the terminal this program was started
// from they would bury its own (the desktop opener writes a page of complaints there when it
// finds no file manager). Where nothing can be opened to write to, they keep the terminal.
class QuietOutput {
public:
    QuietOutput() : nowhere_(open("/dev/null", O_WRONLY | O_CLOEXEC)) {
        posix_spawn_file_actions_init(&actions_);
        if (nowhere_ >= 0) {
            posix_spawn_file_actions_adddup2(&actions_, nowhere_, STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions_, nowhere_, STDERR_FILENO);
        }
    }
    ~QuietOutput() {
        posix_spawn_file_actions_destroy(&actions_);
        if (nowhere_ >= 0) {
            close(nowhere_);
        }
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

private:
    int nowhere_;
    posix_spawn_file_actions_t actions_;
};

// Starts the program; 0 when it could not be started.
pid_t Spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        return 0;
    }
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    const QuietOutput output;
    pid_t child = 0;
    if (posix_spawnp(&child, arguments[0], output.Actions(), nullptr, arguments.data(), environ) !=
        0) {
        return 0;
    }
    return child;
}

// Someone must collect a running child's exit status, or it lingers as a zombie.
void ReapLater(pid_t child) {
    try {
        std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child still runs; only its exit status is not collected.
    }
}

// The exit status of an ended child, or -1 when it did not end normally.
int ExitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool SpawnDetached(const std::vector<std::string>& argv) {
    const pid_t child = Spawn(argv);
    if (child == 0) {
        return false;
    }
    ReapLater(child);
    return true;
}

int SpawnAndWait(const std::vector<std::string>& argv) {
    const pid_t child = Spawn(argv);
    if (child == 0) {
        return -1;
    }
    int status = 0;
    pid_t ended;
    do {
        ended = waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended != child) {
        return -1;
    }
    return ExitStatus(status);
}

bool LaunchProgram(const std::vector<std::string>& argv) {
    ProgramLauncher launcher;
    {
        std::lock_guard<std::mutex> lock(launcherMutex);
        launcher = CurrentLauncher();
    }
    return launcher(argv);
}

ProgramLauncher SetProgramLauncher(ProgramLauncher launcher) {
    std::lock_guard<std::mutex> lock(launcherMutex);
    ProgramLauncher previous = std::move(CurrentLauncher());
    CurrentLauncher() = launcher ? std::move(launcher) : ProgramLauncher(SpawnDetached);
    return previous;
}

int RunProgramAndWait(const std::vector<std::string>& argv) {
    WaitingRunner runner;
    {
        std::lock_guard<std::mutex> lock(launcherMutex);
        runner = CurrentRunner();
    }
    return runner(argv);
}

WaitingRunner SetWaitingRunner(WaitingRunner runner) {
    std::lock_guard<std::mutex> lock(launcherMutex);
    WaitingRunner previous = std::move(CurrentRunner());
    CurrentRunner() = runner ? std::move(runner) : WaitingRunner(SpawnAndWait);
    return previous;
}

bool LaunchProgramReportingEnd(const std::vector<std::string>& argv, ExitReport ended) {
    WaitingRunner runner;
    {
        std::lock_guard<std::mutex> lock(launcherMutex);
        runner = CurrentRunner();
    }
    using RunnerFunction = int (*)(const std::vector<std::string>&);
    const RunnerFunction* real = runner.target<RunnerFunction>();
    if (real == nullptr || *real != &SpawnAndWait) {
        ended(runner(argv));
        return true;
    }
    const pid_t child = Spawn(argv);
    if (child == 0) {
        return false;
    }
    try {
        std::thread([child, ended] {
            int status = 0;
            pid_t done;
            do {
                done = waitpid(child, &status, 0);
            } while (done < 0 && errno == EINTR);
            ended(done == child ? ExitStatus(status) : -1);
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child still runs; its end goes unreported.
    }
    return true;
}
