#pragma once

#include <functional>
#include <string>
#include <vector>

// Starts another program from an argument vector, never through a shell, and does not wait for it.
// argv[0] is looked up in PATH. What the program writes to its standard output and error goes
// nowhere, here and in every run below. True when the program was started.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

bool LaunchProgram(const std::vector<std::string>& argv);
// Replaces the launcher LaunchProgram uses (tests record instead of starting programs); an empty
// launcher restores the real one. Returns the previous launcher.
ProgramLauncher SetProgramLauncher(ProgramLauncher launcher);
// The real launcher: spawns the program and reaps it when it ends.
bool SpawnDetached(const std::vector<std::string>& argv);

// Runs another program from an argument vector and waits for its end. Returns its exit status,
// or -1 when it could not be started or did not end normally.
using WaitingRunner = std::function<int(const std::vector<std::string>& argv)>;

int RunProgramAndWait(const std::vector<std::string>& argv);
// Replaces the runner RunProgramAndWait uses; an empty runner restores the real one. Returns the
// previous runner.
WaitingRunner SetWaitingRunner(WaitingRunner runner);
// The real runner: spawns the program and waits for it.
int SpawnAndWait(const std::vector<std::string>& argv);

// Called with a program's exit status, or -1 when it did not end normally.
using ExitReport = std::function<void(int status)>;
// Starts another program as LaunchProgram does and reports its end from a thread of its own,
// without waiting for it here. False, and nothing reported, when it could not be started. A
// replaced waiting runner (tests) is asked at once and its answer reported before the return.
bool LaunchProgramReportingEnd(const std::vector<std::string>& argv, ExitReport ended);
