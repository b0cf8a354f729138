#pragma once

#include <functional>
#include <string>
#include <vector>

// Starts another program from an argument vector, never through a shell, and does not wait for it.
// argv[0] is looked up in PATH. True when the program was started.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

bool LaunchProgram(const std::vector<std::string>& argv);
// Replaces the launcher LaunchProgram uses (tests record instead of starting programs); an empty
// launcher restores the real one. Returns the previous launcher.
ProgramLauncher SetProgramLauncher(ProgramLauncher launcher);
// The real launcher: spawns the program and reaps it when it ends.
bool SpawnDetached(const std::vector<std::string>& argv);
