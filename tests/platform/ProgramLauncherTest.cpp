#include "platform/ProgramLauncher.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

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

TEST(ProgramLauncherTest, BoundedRunReportsAnEndWithinTheLimitAndLeavesALongerRunRunning) {
    EXPECT_EQ(SpawnAndWaitAtMost({"sh", "-c", "exit 3"}, 10000), 3);
    EXPECT_EQ(SpawnAndWaitAtMost({"/nonexistent/program"}, 10000), -1);
    TempFolder folder;
    const std::string marker = folder / "late";
    // Still sleeping when the wait ends; it runs on and leaves its file afterwards.
    EXPECT_EQ(SpawnAndWaitAtMost({"sh", "-c", "sleep 0.5; touch \"$0\"", marker}, 50),
              kStillRunning);
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
    for (int i = 0; i < 500 && access(marker.c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(access(marker.c_str(), F_OK), 0);
}

TEST(ProgramLauncherTest, BoundedRunAsksAReplacedRunner) {
    std::vector<std::string> seen;
    WaitingRunner previous = SetWaitingRunner([&seen](const std::vector<std::string>& argv) {
        seen = argv;
        return 5;
    });
    EXPECT_EQ(RunProgramAndWaitAtMost({"anything", "z"}, 10), 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"anything", "z"}));
    SetWaitingRunner(previous);
    EXPECT_EQ(RunProgramAndWaitAtMost({"sh", "-c", "exit 4"}, 10000), 4);
}

} // namespace
