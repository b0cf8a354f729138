/*
 * Tests the process-information functions against what the system itself reports: the executable's
 * path, the temporary folder chosen from TMPDIR, the working folder after chdir, physical memory
 * against /proc/meminfo, and the memory budget that images are measured against. Tests that change
 * process-wide state put it back before they end: TempDirVariable restores TMPDIR, the chdir test
 * returns to the saved folder, and the budget is reset to zero.
 */
#include "platform/ProcessInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFolder(const std::string& path) {
    struct stat status {};
    // A missing path makes stat fail, so it counts as no folder.
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

TEST(ProcessInfoTest, ExecutablePathIsThisTestProgram) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_platform");
}

// Restores TMPDIR however the test ends.
class TempDirVariable {
public:
    TempDirVariable() {
        const char* value = std::getenv("TMPDIR");
        // Keeps "unset" apart from "set to empty", so the destructor can unset TMPDIR rather than
        // leave it empty.
        had_ = value != nullptr;
        saved_ = had_ ? value : "";
    }
    ~TempDirVariable() {
        if (had_) {
            setenv("TMPDIR", saved_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

private:
    bool had_ = false;
    std::string saved_;
};

TEST(ProcessInfoTest, TempFolderHonoursTmpdirOnlyWhenItIsAFolder) {
    TempDirVariable restore;
    char folder[] = "/tmp/tempfolderXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("TMPDIR", folder, 1);
    EXPECT_EQ(TempFolderPath(), std::string(folder) + "/");
    setenv("TMPDIR", (std::string(folder) + "/").c_str(), 1);
    // With or without a trailing slash, the result ends in exactly one slash.
    EXPECT_EQ(TempFolderPath(), std::string(folder) + "/");
    setenv("TMPDIR", "/nonexistent/folder", 1);
    EXPECT_EQ(TempFolderPath(), "/tmp/");
    setenv("TMPDIR", "relative", 1);
    EXPECT_EQ(TempFolderPath(), "/tmp/");
    unsetenv("TMPDIR");
    EXPECT_EQ(TempFolderPath(), "/tmp/");
    EXPECT_TRUE(IsFolder(TempFolderPath()));
    rmdir(folder);
}

TEST(ProcessInfoTest, CurrentFolderFollowsChdir) {
    // With a null buffer and size zero, getcwd allocates the result, which is released with free
    // at the end.
    char* saved = getcwd(nullptr, 0);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(CurrentFolderPath(), "/");
    ASSERT_EQ(chdir("/tmp"), 0);
    EXPECT_EQ(CurrentFolderPath(), "/tmp");
    ASSERT_EQ(chdir(saved), 0);
    std::free(saved);
}

TEST(ProcessInfoTest, PhysicalMemoryIsTheKernelsMemTotal) {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    uint64_t kilobytes = 0;
    while (meminfo >> name && name != "MemTotal:") {
        // Skips the rest of each line that is not MemTotal; lines are assumed shorter than 1024
        // characters.
        meminfo.ignore(1 << 10, '\n');
    }
    ASSERT_TRUE(meminfo >> kilobytes);
    // MemTotal is given in kilobytes, so 16384 becomes 16777216 bytes.
    const uint64_t expected = kilobytes * 1024;
    const uint64_t reported = PhysicalMemoryBytes();
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    EXPECT_LE(reported, expected);
    // The reported size may be at most one page short of MemTotal.
    EXPECT_LT(expected - reported, page);
}

// A fuzz run allocates at most a gigabyte at once: it makes the limits count with less memory
// than the machine's, and a test can make them count with any.
TEST(ProcessInfoTest, TheImageShareIsAQuarterOfTheMemoryCountedWith) {
    EXPECT_EQ(ImageMemoryBytes(), PhysicalMemoryBytes());
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    SetImageMemoryBytes(kGiB);
    EXPECT_EQ(ImageMemoryBytes(), kGiB);
    EXPECT_TRUE(FitsInImageMemoryShare(kGiB / 4));
    // With 1 GiB counted, the share is 268435456 bytes: that size fits, one byte more does not.
    EXPECT_FALSE(FitsInImageMemoryShare(kGiB / 4 + 1));
    // Zero means counting with physical memory again.
    SetImageMemoryBytes(0);
    EXPECT_EQ(ImageMemoryBytes(), PhysicalMemoryBytes());
}

} // namespace
