#include "platform/ProgramLauncher.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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
