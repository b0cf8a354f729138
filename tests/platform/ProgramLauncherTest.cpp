#include "platform/ProgramLauncher.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// No end reported yet.
constexpr int kNotYet = -100;

TEST(ProgramLauncherTest, SpawnsFromAnArgumentVectorWithoutAShell) {
    char folder[] = "/tmp/launchXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // A shell would split this name at the blank and the semicolon and trip over the quotes;
    // touch must get it as one argument.
    const std::string tricky = std::string(folder) + "/a b;c'd\"e $HOME";
    ASSERT_TRUE(SpawnDetached({"touch", tricky}));
    // The spawned program runs on its own; await its result.
    for (int i = 0; i < 500 && access(tricky.c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(access(tricky.c_str(), F_OK), 0);
    std::remove(tricky.c_str());
    rmdir(folder);
}

TEST(ProgramLauncherTest, ReportsProgramsThatCannotStart) {
    EXPECT_FALSE(SpawnDetached({}));
    EXPECT_FALSE(SpawnDetached({""}));
    EXPECT_FALSE(SpawnDetached({"/nonexistent/program"}));
    EXPECT_FALSE(SpawnDetached({"amp-no-such-program-in-path"}));
}

TEST(ProgramLauncherTest, LauncherCanBeReplacedAndRestored) {
    std::vector<std::string> seen;
    ProgramLauncher previous = SetProgramLauncher([&seen](const std::vector<std::string>& argv) {
        seen = argv;
        return true;
    });
    EXPECT_TRUE(LaunchProgram({"anything", "x"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"anything", "x"}));
    SetProgramLauncher(nullptr);
    EXPECT_FALSE(LaunchProgram({"/nonexistent/program"}));
    SetProgramLauncher(previous);
}

TEST(ProgramLauncherTest, WaitingRunReportsTheExitStatus) {
    EXPECT_EQ(SpawnAndWait({"true"}), 0);
    EXPECT_EQ(SpawnAndWait({"sh", "-c", "exit 7"}), 7);
    // The program has ended when the run returns: its file is there without waiting.
    TempFolder folder;
    const std::string marker = folder / "done";
    EXPECT_EQ(SpawnAndWait({"touch", marker}), 0);
    EXPECT_EQ(access(marker.c_str(), F_OK), 0);
}

TEST(ProgramLauncherTest, WaitingRunReportsProgramsThatCannotStart) {
    EXPECT_EQ(SpawnAndWait({}), -1);
    EXPECT_EQ(SpawnAndWait({"/nonexistent/program"}), -1);
    // Killed by a signal is no normal end.
    EXPECT_EQ(SpawnAndWait({"sh", "-c", "kill -9 $$"}), -1);
}

TEST(ProgramLauncherTest, WaitingRunnerCanBeReplacedAndRestored) {
    std::vector<std::string> seen;
    WaitingRunner previous = SetWaitingRunner([&seen](const std::vector<std::string>& argv) {
        seen = argv;
        return 3;
    });
    EXPECT_EQ(RunProgramAndWait({"anything", "y"}), 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"anything", "y"}));
    SetWaitingRunner(nullptr);
    EXPECT_EQ(RunProgramAndWait({"/nonexistent/program"}), -1);
    SetWaitingRunner(previous);
}

TEST(ProgramLauncherTest, AReportedRunTellsItsEndLaterFromAThreadOfItsOwn) {
    std::atomic<int> reported{kNotYet};
    // Still sleeping when the launch returns.
    ASSERT_TRUE(LaunchProgramReportingEnd({"sh", "-c", "sleep 0.3; exit 3"},
                                          [&reported](int status) { reported = status; }));
    EXPECT_EQ(reported, kNotYet);
    for (int i = 0; i < 500 && reported == kNotYet; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(reported, 3);
    // A program that cannot start reports nothing.
    EXPECT_FALSE(LaunchProgramReportingEnd({"/nonexistent/program"},
                                           [&reported](int status) { reported = status; }));
}

// Each way of starting a program: what `run` returns is what it tells of the program's end, the
// exit status, or kNotYet where it tells nothing (-1 when it could not start the program).
struct RealRun {
    const char* name;
    std::function<int(const std::vector<std::string>& argv)> run;
    int told;
};

// Awaits a file that a started program makes last.
bool AwaitFile(const std::string& path) {
    for (int i = 0; i < 500 && access(path.c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return access(path.c_str(), F_OK) == 0;
}

TEST(ProgramLauncherTest, WhatAStartedProgramWritesNeverReachesThisProgramsOutput) {
    const RealRun runs[] = {
        {"detached",
         [](const std::vector<std::string>& argv) { return SpawnDetached(argv) ? kNotYet : -1; },
         kNotYet},
        {"waited for", SpawnAndWait, 3},
        {"reporting its end",
         [](const std::vector<std::string>& argv) {
             // Told from a thread of its own, which may outlive a run that gives up waiting.
             auto reported = std::make_shared<std::atomic<int>>(kNotYet);
             if (!LaunchProgramReportingEnd(argv, [reported](int status) { *reported = status; }))
                 return -1;
             for (int i = 0; i < 500 && *reported == kNotYet; ++i) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
             }
             return reported->load();
         },
         3},
    };
    for (const RealRun& run : runs) {
        SCOPED_TRACE(run.name);
        TempFolder folder;
        const std::string ended = folder / "ended";
        // A complaining desktop helper: a page to each output, then failure.
        const std::string complaint = "for i in 1 2 3 4 5 6 7 8 9 10; do echo \"complaint $i\"; "
                                      "echo \"warning $i\" >&2; done; touch '" +
                                      ended + "'; exit 3";
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = run.run({"sh", "-c", complaint});
        const bool finished = AwaitFile(ended);
        const std::string output = testing::internal::GetCapturedStdout();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(finished);
        EXPECT_EQ(output, "");
        EXPECT_EQ(errors, "");
        // Its failure is still told.
        EXPECT_EQ(status, run.told);
    }
}

TEST(ProgramLauncherTest, AReportedRunAsksAReplacedRunnerAtOnce) {
    std::vector<std::string> seen;
    WaitingRunner previous = SetWaitingRunner([&seen](const std::vector<std::string>& argv) {
        seen = argv;
        return 5;
    });
    int reported = kNotYet;
    EXPECT_TRUE(LaunchProgramReportingEnd({"anything", "z"},
                                          [&reported](int status) { reported = status; }));
    EXPECT_EQ(reported, 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"anything", "z"}));
    SetWaitingRunner(previous);
}

} // namespace
