#pragma once
#include "platform/ProgramLauncher.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A fixture that records every program started, instead of starting it, and
// answers waiting runs with a settable exit status; the previous launchers come
// back when the test ends.
class RecordingLauncherTest : public ::testing::Test {
protected:
    using Command = std::vector<std::string>;

    RecordingLauncherTest()
        : previousLauncher(SetProgramLauncher([this](const Command& argv) {
              launched.push_back(argv);
              return true;
          })),
          previousRunner(SetWaitingRunner([this](const Command& argv) {
              waited.push_back(argv);
              return runStatus;
          })) {}
    ~RecordingLauncherTest() override {
        SetProgramLauncher(previousLauncher);
        SetWaitingRunner(previousRunner);
    }

    std::vector<Command> launched;
    std::vector<Command> waited;
    int runStatus = 0;

private:
    ProgramLauncher previousLauncher;
    WaitingRunner previousRunner;
};
