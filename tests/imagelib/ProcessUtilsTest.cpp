/*
 * Tests the process helpers: the path of the running program, the time-based seed, and handing a
 * web address, mail address or local path to the desktop opener. In the ShellOpen fixture, SetUp
 * swaps the program launcher for a lambda that records each argument vector and returns
 * launcherResult_, and TearDown restores the launcher. SetUp also makes a temporary folder holding
 * one empty file whose name contains a space. The last test instead puts a scripted xdg-open first
 * on PATH. It checks that ShellOpenReportingFailure keeps the opener's output off the terminal and
 * calls its callback when the opener fails.
 */
#include "imagelib/ProcessUtils.h"

#include "platform/PlatformTime.h"
#include "platform/ProgramLauncher.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(ProcessUtilsTest, GetModuleFilePathNamesThisProgram) {
    const IxaString path = GetModuleFilePath();
    ASSERT_FALSE(path.IsEmpty());
    // A leading slash shows the path is absolute.
    EXPECT_EQ(*path.CharAt(0), '/');
    EXPECT_EQ(path.GetNamePart(), "test_imagelib");
    struct stat status {};
    // stat returning 0 shows the path names a file that exists on disk.
    EXPECT_EQ(stat(path.GetText(), &status), 0);
}

TEST(ProcessUtilsTest, TimeSeedIsTheClockWithTheMask) {
    const uint32_t before = MonotonicMilliseconds();
    // XORing with the same mask again undoes it, leaving the clock reading the seed was built
    // from.
    const uint32_t clock = TimeSeed() ^ 0x1924C873u;
    const uint32_t after = MonotonicMilliseconds();
    // Both readings are measured as time elapsed since before, so the seed's clock must be no
    // later than the second sample.
    EXPECT_LE(ElapsedMilliseconds(before, clock), ElapsedMilliseconds(before, after));
}

// Replaces the program launcher for one test and records what it was asked to start.
class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures this and writes into this fixture's launched_, so TearDown has to
        // put previous_ back before the fixture is destroyed.
        previous_ = SetProgramLauncher([this](const std::vector<std::string>& argv) {
            launched_.push_back(argv);
            return launcherResult_;
        });
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a
        // string literal.
        char folder[] = "/tmp/shellopenXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        // The space in the name checks that a path reaches the opener as one argument.
        file_ = folder_ + "/help page.html";
        std::FILE* f = std::fopen(file_.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    void TearDown() override {
        SetProgramLauncher(previous_);
        // The file goes first because rmdir removes only an empty folder.
        std::remove(file_.c_str());
        rmdir(folder_.c_str());
    }

    std::vector<std::vector<std::string>> launched_;
    // The value the recording launcher returns; ReportsALauncherFailure sets it to false.
    bool launcherResult_ = true;
    std::string folder_;
    std::string file_;

private:
    ProgramLauncher previous_;
};

TEST_F(ShellOpenTest, OpensWebAndMailAddressesWithTheDesktopOpener) {
    const char* addresses[] = {"https://example.org/support?page=1&x=2", "http://127.0.0.1:8080/",
                               "HTTPS://EXAMPLE.ORG", "mailto:someone@example.org"};
    for (const char* address : addresses) {
        // Cleared on each pass so that launched_[0] is the launch for this address alone.
        launched_.clear();
        EXPECT_TRUE(ShellOpen(address)) << address;
        ASSERT_EQ(launched_.size(), 1u) << address;
        EXPECT_EQ(launched_[0], (std::vector<std::string>{"xdg-open", address}));
    }
}

TEST_F(ShellOpenTest, OpensExistingFilesAndFoldersByAbsolutePath) {
    EXPECT_TRUE(ShellOpen(file_.c_str()));
    EXPECT_TRUE(ShellOpen(folder_.c_str()));
    ASSERT_EQ(launched_.size(), 2u);
    EXPECT_EQ(launched_[0], (std::vector<std::string>{"xdg-open", file_}));
    EXPECT_EQ(launched_[1], (std::vector<std::string>{"xdg-open", folder_}));

    // A relative name is made absolute, so the opener never reads it as an option.
    char* saved = getcwd(nullptr, 0);
    ASSERT_NE(saved, nullptr);
    // The working directory is restored before any check that can return early, so a failing
    // ASSERT cannot leave the process inside the temporary folder.
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    const bool opened = ShellOpen("help page.html");
    ASSERT_EQ(chdir(saved), 0);
    std::free(saved);
    EXPECT_TRUE(opened);
    ASSERT_EQ(launched_.size(), 3u);
    // The recorded argument is file_, the absolute path, though the call gave only the bare name.
    EXPECT_EQ(launched_[2], (std::vector<std::string>{"xdg-open", file_}));
}

TEST_F(ShellOpenTest, RefusesEverythingElse) {
    const std::string missing = folder_ + "/missing.html";
    // Each entry must be refused: null, empty, file, ftp, javascript and smb schemes, names
    // starting with a dash, a scheme with no host, a newline or DEL byte, and a path that does not
    // exist.
    const char* refused[] = {
        nullptr,
        "",
        "file:///etc/passwd",
        "ftp://example.org/x",
        "javascript:alert(1)",
        "-e",
        "--help",
        "http://",
        "https://example.org/\nsecond line",
        "https://example.org/\x7F",
        "smb://server/share",
        missing.c_str(),
    };
    for (const char* target : refused) {
        EXPECT_FALSE(ShellOpen(target)) << (target ? target : "(null)");
    }
    // Nothing recorded shows every refusal came before a launch was tried.
    EXPECT_TRUE(launched_.empty());
}

TEST_F(ShellOpenTest, ReportsALauncherFailure) {
    launcherResult_ = false;
    // The launch is still made once; ShellOpen passes on the launcher's false.
    EXPECT_FALSE(ShellOpen("https://example.org/"));
    EXPECT_EQ(launched_.size(), 1u);
}

TEST(ShellOpenReportingFailureTest, TheOpenersComplaintsStayOffTheTerminalAndTheFailureIsTold) {
    TempFolder programs;
    // An opener without a file manager to hand the folder to, as the desktop's own says so.
    WriteProgram(programs / "xdg-open", "for i in 1 2 3 4 5 6 7 8 9 10; do\n"
                                        "  echo \"/usr/bin/xdg-open: line $i: no method\"\n"
                                        "  echo \"xdg-open: no method available for '$1'\" >&2\n"
                                        "done\n"
                                        "exit 3\n");
    // With only this folder on PATH, the script is the xdg-open that gets found; the scoped
    // variable puts PATH back when the test ends.
    const ScopedEnvironmentVariable path("PATH", programs.Path().c_str());
    // Told from the thread that waited for the opener.
    auto failed = std::make_shared<std::atomic<bool>>(false);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool started =
        ShellOpenReportingFailure(programs.Path().c_str(), [failed] { *failed = true; });
    // Polls for at most 500 × 10 ms, about five seconds, stopping once the callback has run.
    for (int i = 0; i < 500 && !*failed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string output = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(started);
    EXPECT_TRUE(*failed);
    // Empty captures show none of the script's twenty lines reached this process's stdout or
    // stderr.
    EXPECT_EQ(output, "");
    EXPECT_EQ(errors, "");
}

} // namespace
