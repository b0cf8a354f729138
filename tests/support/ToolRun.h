#pragma once

// Runs a command-line tool of the build with its output caught in files, for the tests that
// check a tool end to end.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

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

// Runs `tool` with the (already quoted) arguments; its stdout and stderr pass through files in
// `folder`.
inline RunResult RunTool(const std::string& tool, const std::string& arguments,
                         const std::string& folder) {
    const std::string out = folder + "/stdout.txt";
    const std::string err = folder + "/stderr.txt";
    const int raw = std::system((tool + " " + arguments + " >" + out + " 2>" + err).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out), ReadText(err)};
}
