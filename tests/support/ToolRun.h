#pragma once

// Runs a command-line tool of the build with its output caught in files, for the tests that
// check a tool end to end.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct RunResult {
    int status; // the exit status, or -1 when the tool did not exit by itself
    std::string out;
    std::string err;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "key value" lines amp-image info prints about a file, by key.
inline std::map<std::string, std::string> InfoFields(const std::string& printed) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(printed);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            fields[line.substr(0, space)] = line.substr(space + 1);
    }
    return fields;
}

// Runs `tool` with the (already quoted) arguments; its stdout and stderr pass through files in
// `folder`.
inline RunResult RunTool(const std::string& tool, const std::string& arguments,
                         const std::string& folder) {
    const std::string out = folder + "/stdout.txt";
    const std::string err = folder + "/stderr.txt";
    const int raw = std::system((tool + " " + arguments + " >" + out + " 2>" + err).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out), ReadText(err)};
}

// Runs the tool with the arguments (not quoted: passed as they are) for at most the bound; its
// stdout and stderr pass through files in `folder`. A run still going at the bound is killed
// and reported with status -1 and ended false.
struct BoundedRunResult {
    bool ended;
    int status; // the exit status, or -1 when the tool did not exit by itself
    std::string out;
    std::string err;
    long peakKibibytes; // the most memory the tool held at once (its resident set)
};

inline BoundedRunResult RunToolWithin(const std::string& tool,
                                      const std::vector<std::string>& arguments,
                                      const std::string& folder, std::chrono::milliseconds bound) {
    const std::string out = folder + "/stdout.txt";
    const std::string err = folder + "/stderr.txt";
    std::vector<std::string> all = {tool};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {true, -1, "", "cannot start " + tool, 0};
    // The end of the child is awaited through a descriptor of the process, with the bound.
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    pollfd ending{process, POLLIN, 0};
    const bool ended = process >= 0 && ::poll(&ending, 1, static_cast<int>(bound.count())) == 1;
    if (process >= 0)
        ::close(process);
    if (!ended)
        ::kill(pid, SIGKILL);
    int raw = 0;
    rusage usage{};
    ::wait4(pid, &raw, 0, &usage);
    return {ended, ended && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out), ReadText(err),
            usage.ru_maxrss};
}
