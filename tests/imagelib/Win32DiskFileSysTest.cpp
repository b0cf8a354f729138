/*
 * Checks the disk-backed FileSys from CreateDiskFileSys against real files in a temporary folder.
 * It covers opening, telling files from folders, wildcard masks, directory listing, deleting,
 * moving, creating folders, file times, sizes, and converting between a timespec and local time.
 * Each fixture test gets a fresh file system object and its own temporary folder, so cases never
 * see each other's files. Listing tests add a fixed tree on top of that folder. The time-zone
 * tests change TZ and rely on their fixture to put it back.
 */
#include "imagelib/Win32DiskFileSys.h"

#include "imagelib/IxaStringList.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Copies the texts from index from to the end; passing 1 skips an entry a test put in before the
// call.
std::vector<std::string> ItemsOf(const IxaStringList& list, int from = 0) {
    std::vector<std::string> items;
    for (int i = from; i < list.GetCount(); ++i)
        items.push_back(list[i].GetText());
    return items;
}

// Listing order within one folder is not checked, so results are compared after sorting.
std::vector<std::string> Sorted(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    return items;
}

class Win32DiskFileSysTest : public ::testing::Test {
protected:
    std::unique_ptr<FileSys> fs = CreateDiskFileSys();
    TempFolder folder;
};

// OpenRead fails on a missing file, OpenReadWrite creates it, and OpenWrite on an existing file
// truncates it to 0 bytes.
TEST_F(Win32DiskFileSysTest, OpensFilesAndRefusesFolders) {
    std::string path = folder / "f.bin";
    EXPECT_FALSE(fs->OpenRead(path.c_str()));
    IxaFilePtr created = fs->OpenReadWrite(path.c_str());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->Write("abc", 3), 3);
    // The only pointer to the written file is dropped before it is reopened, so the read sees all
    // three bytes.
    created.reset();
    IxaFilePtr read = fs->OpenRead(path.c_str());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetMode(), kFileReadOnly);
    EXPECT_EQ(read->GetSize(), 3);
    IxaFilePtr rewritten = fs->OpenWrite(path.c_str(), 0x3842494D, 0);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->GetSize(), 0);
    // Folders are refused by both kinds of open, and the file system still reports itself valid
    // afterwards.
    EXPECT_FALSE(fs->OpenRead(folder.Path().c_str()));
    EXPECT_FALSE(fs->OpenWrite(folder.Path().c_str(), 0, 0));
    EXPECT_TRUE(fs->IsValid());
}

// The file that failed to open is closed before the call returns; errno still says why.
TEST_F(Win32DiskFileSysTest, AFailedOpenLeavesItsReasonInErrno) {
    WriteWholeFile(folder / "plain", "x");
    // errno is cleared first, so a value left over from an earlier call cannot make the check
    // pass.
    errno = 0;
    EXPECT_FALSE(fs->OpenWrite((folder / "plain/new.png").c_str(), 0, 0));
    EXPECT_EQ(errno, ENOTDIR);
    errno = 0;
    EXPECT_FALSE(fs->OpenRead((folder / "missing.png").c_str()));
    EXPECT_EQ(errno, ENOENT);
}

// A trailing slash makes a file count as neither kind. A link to a folder counts as a folder. A
// pipe, a missing path and the empty string count as neither.
TEST_F(Win32DiskFileSysTest, TellsFilesFromFolders) {
    WriteWholeFile(folder / "file", "x");
    std::filesystem::create_directory(folder / "dir");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0666), 0);
    ASSERT_EQ(::symlink((folder / "dir").c_str(), (folder / "dirlink").c_str()), 0);
    struct Case {
        std::string path;
        bool file;
        bool dir;
    };
    const Case cases[] = {
        {folder / "file", true, false},
        {folder / "file/", false, false},
        {folder / "dir", false, true},
        {folder / "dir/", false, true},
        {folder / "dirlink", false, true},
        {"/", false, true},
        {folder / "pipe", false, false},
        {folder / "missing", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fs->FileExists(c.path.c_str()), c.file) << c.path;
        EXPECT_EQ(fs->DirExists(c.path.c_str()), c.dir) << c.path;
    }
}

// Matching ignores case, so PHOTO.JPG matches *.jpg. "*.*" and "photo.*" also match names without
// a dot. "?" takes exactly one character. An empty mask matches nothing.
TEST(NameMaskTest, MatchesLikeTheUsualWildcards) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    const Case cases[] = {
        {"photo.jpg", "*.*", true},
        {"README", "*.*", true},
        {"photo.jpg", "*.jpg", true},
        {"PHOTO.JPG", "*.jpg", true},
        {"photo.jpeg", "*.jpg", false},
        {"a.b.c", "*.c", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abbbc", "a*c", true},
        {"abcd", "a*c", false},
        {"photo", "photo.*", true},
        {"photo.tif", "photo.*", true},
        {"photos", "photo.*", false},
        {"x", "*", true},
        {"x", "", false},
        {"a*b", "a*b", true},
        {"image01.png", "image??.*", true},
        {"image1.png", "image??.*", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesNameMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

// Builds root with four files (two of them jpg in different case), sub/c.jpg, sub/deeper/d.jpg, an
// empty sub2, and a link named loop.
class ListDirTest : public Win32DiskFileSysTest {
protected:
    void SetUp() override {
        root = folder / "root";
        for (const char* dir : {"root", "root/sub", "root/sub/deeper", "root/sub2"})
            std::filesystem::create_directory(folder / dir);
        for (const char* file : {"root/a.jpg", "root/b.txt", "root/README", "root/UPPER.JPG",
                                 "root/sub/c.jpg", "root/sub/deeper/d.jpg"})
            WriteWholeFile(folder / file, "x");
        // A link back to the top: listed as a folder, never descended into.
        ASSERT_EQ(::symlink(root.c_str(), (root + "/loop").c_str()), 0);
    }
    std::string root;
};

// ListDir appends to the list and returns only how many it added. For example, "files, *.jpg"
// returns 2 while the list then holds 3. Recursive entries are relative to root and use '/'.
// kListFullPaths puts the pattern's folder in front. A missing folder adds nothing.
TEST_F(ListDirTest, ListsWhatTheMaskAndFlagsAskFor) {
    struct Case {
        const char* label;
        std::string pattern;
        int flags;
        std::vector<std::string> expected;
    };
    const std::string r = root + "/";
    const Case cases[] = {
        {"files, *.*", r + "*.*", 0, {"README", "UPPER.JPG", "a.jpg", "b.txt"}},
        {"files, *.jpg", r + "*.jpg", 0, {"UPPER.JPG", "a.jpg"}},
        {"files, ?.jpg", r + "?.jpg", 0, {"a.jpg"}},
        {"folders", r + "*.*", kListFolders, {"loop", "sub", "sub2"}},
        {"recursive files",
         r + "*.jpg",
         kListRecurse,
         {"UPPER.JPG", "a.jpg", "sub/c.jpg", "sub/deeper/d.jpg"}},
        {"recursive full paths",
         r + "*.jpg",
         kListRecurse | kListFullPaths,
         {r + "UPPER.JPG", r + "a.jpg", r + "sub/c.jpg", r + "sub/deeper/d.jpg"}},
        {"recursive folders",
         r + "*",
         kListRecurse | kListFolders,
         {"loop", "sub", "sub/deeper", "sub2"}},
        {"missing folder", folder / "none/*.*", kListRecurse, {}},
    };
    for (const Case& c : cases) {
        IxaStringList list;
        // The seeded entry must survive at index 0, which shows that ListDir never clears the
        // list.
        list.Add("kept");
        EXPECT_EQ(fs->ListDir(list, c.pattern.c_str(), c.flags),
                  static_cast<int>(c.expected.size()))
            << c.label;
        ASSERT_GE(list.GetCount(), 1) << c.label;
        EXPECT_STREQ(list[0].GetText(), "kept") << c.label;
        EXPECT_EQ(Sorted(ItemsOf(list, 1)), c.expected) << c.label;
    }
}

// The root's two jpg files come first, in either order, then sub's file, then sub/deeper's. Each
// folder's own matches come before those of its subfolders.
TEST_F(ListDirTest, AFolderComesBeforeItsSubfolders) {
    IxaStringList list;
    fs->ListDir(list, (root + "/*.jpg").c_str(), kListRecurse);
    std::vector<std::string> items = ItemsOf(list);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(Sorted({items[0], items[1]}), (std::vector<std::string>{"UPPER.JPG", "a.jpg"}));
    EXPECT_EQ(items[2], "sub/c.jpg");
    EXPECT_EQ(items[3], "sub/deeper/d.jpg");
}

// With no folder in the pattern, the current folder is listed. With kListFullPaths the item stays
// "b.txt", since the pattern has no folder part to put in front.
TEST_F(ListDirTest, APatternWithoutFolderListsTheCurrentFolder) {
    std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(root);
    IxaStringList list;
    int count = fs->ListDir(list, "*.txt", kListFullPaths);
    // The working directory is restored right after the call, before any check runs.
    std::filesystem::current_path(previous);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ItemsOf(list), std::vector<std::string>{"b.txt"});
}

// 0466 is refused like 0444, so the owner's write bit decides. A folder is refused whatever its
// mode, and a missing path gives false.
TEST_F(Win32DiskFileSysTest, DeleteFileRefusesReadOnlyFilesAndFolders) {
    struct Case {
        const char* label;
        bool folderEntry;
        unsigned mode;
        bool deleted;
    };
    const Case cases[] = {
        {"writable file", false, 0644, true},
        {"read-only file", false, 0444, false},
        {"owner read-only, others writable", false, 0466, false},
        {"folder", true, 0755, false},
    };
    for (const Case& c : cases) {
        std::string path = folder / "victim";
        if (c.folderEntry)
            std::filesystem::create_directory(path);
        else
            WriteWholeFile(path, "x");
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(fs->DeleteFile(path.c_str()), c.deleted) << c.label;
        EXPECT_EQ(std::filesystem::exists(path), !c.deleted) << c.label;
        // Every case reuses the same path, so whatever is left is removed before the next case.
        std::filesystem::remove(path);
    }
    EXPECT_FALSE(fs->DeleteFile((folder / "missing").c_str()));
}

// MoveFile refuses an existing target and leaves both files as they were. ReplaceFile overwrites
// the target and removes the source. Once the old name is free, MoveFile succeeds.
TEST_F(Win32DiskFileSysTest, MoveFileFailsOnAnExistingTargetAndReplaceFileReplaces) {
    std::string a = folder / "a";
    std::string b = folder / "b";
    WriteWholeFile(a, "first");
    WriteWholeFile(b, "second");
    EXPECT_FALSE(fs->MoveFile(a.c_str(), b.c_str()));
    EXPECT_EQ(ReadWholeFile(a), "first");
    EXPECT_EQ(ReadWholeFile(b), "second");
    EXPECT_TRUE(fs->ReplaceFile(a.c_str(), b.c_str()));
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(ReadWholeFile(b), "first");
    EXPECT_TRUE(fs->MoveFile(b.c_str(), a.c_str()));
    EXPECT_EQ(ReadWholeFile(a), "first");
    EXPECT_FALSE(std::filesystem::exists(b));
}

// A repeated call on existing folders still succeeds. A trailing or doubled slash is accepted. A
// file in the way or an empty path gives false. An empty mustExist skips the folder check.
TEST_F(Win32DiskFileSysTest, MakeDirsCreatesEveryMissingFolder) {
    struct Case {
        std::string path;
        bool result;
        std::string mustExist;
    };
    WriteWholeFile(folder / "file", "x");
    const Case cases[] = {
        {folder / "a/b/c", true, folder / "a/b/c"}, {folder / "a/b/c", true, folder / "a/b/c"},
        {folder / "x/y/", true, folder / "x/y"},    {folder / "a//d", true, folder / "a/d"},
        {folder / "file/sub", false, ""},           {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fs->MakeDirs(c.path.c_str()), c.result) << c.path;
        if (!c.mustExist.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(c.mustExist)) << c.path;
        }
    }
}

// Only the write time is set (the flags are true, false, false), on the leap day 2020-02-29. It
// reads back in local time to the millisecond. The access time keeps its minute and second, and
// the file keeps mode 0444.
TEST_F(Win32DiskFileSysTest, FileTimesAreReadAndSetInLocalTime) {
    std::string path = folder / "t";
    WriteWholeFile(path, "x");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    FileTimeInfo access;
    ASSERT_TRUE(fs->GetFileTimes(path.c_str(), nullptr, nullptr, &access));
    FileTimeInfo when;
    when.year = 2020;
    when.month = 2;
    when.day = 29;
    when.hour = 13;
    when.minute = 45;
    when.second = 30;
    when.millisecond = 250;
    EXPECT_TRUE(fs->SetFileTimes(path.c_str(), when, true, false, false));
    FileTimeInfo write;
    FileTimeInfo accessAfter;
    FileTimeInfo creation;
    ASSERT_TRUE(fs->GetFileTimes(path.c_str(), &write, &creation, &accessAfter));
    EXPECT_EQ(write.year, 2020);
    EXPECT_EQ(write.month, 2);
    EXPECT_EQ(write.day, 29);
    EXPECT_EQ(write.hour, 13);
    EXPECT_EQ(write.minute, 45);
    EXPECT_EQ(write.second, 30);
    EXPECT_EQ(write.millisecond, 250);
    EXPECT_EQ(accessAfter.second, access.second);
    EXPECT_EQ(accessAfter.minute, access.minute);
    EXPECT_GE(creation.year, 2020);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u) << "stays read-only";
    EXPECT_FALSE(fs->GetFileTimes((folder / "none").c_str(), &write, nullptr, nullptr));
    EXPECT_FALSE(fs->SetFileTimes((folder / "none").c_str(), when, true, true, true));
}

// Seeking to one byte before 5 << 30 and writing one byte makes a 5,368,709,120-byte file, which
// is beyond 32 bits. The size must come back as that full 64-bit value.
TEST_F(Win32DiskFileSysTest, FileSizeComesFromTheDirectoryEntry) {
    std::string path = folder / "big";
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp((int64_t{5} << 30) - 1);
        out.put('x');
    }
    int64_t size = -1;
    EXPECT_TRUE(fs->GetFileSize(path.c_str(), size));
    EXPECT_EQ(size, int64_t{5} << 30);
    EXPECT_FALSE(fs->GetFileSize((folder / "none").c_str(), size));
}

// The conversions between a moment and local time, in a fixed time zone.
void UseZone(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
}

class FileTimeConversionTest : public ::testing::Test {
protected:
    // Declared first so that it runs last, after the zone variable was restored.
    struct ZoneReload {
        ~ZoneReload() { ::tzset(); }
    } reload;
    ScopedEnvironmentVariable zone{"TZ", nullptr};
};

// The second case is 11016 * 86400 + 49530 = 951,831,930 seconds, which is 13:45:30 UTC. In CET-1,
// one hour ahead, 23:00 UTC on February 29 becomes 00:00 on March 1 local time. Nanoseconds map to
// milliseconds by dividing by 1,000,000, and the round trip gives the same seconds and
// nanoseconds.
TEST_F(FileTimeConversionTest, ConvertsBothWays) {
    struct Case {
        const char* zone;
        time_t seconds;
        long nanoseconds;
        FileTimeInfo info; // day, month, year, hour, minute, second, millisecond
    };
    // 2000-02-29 is day 11016 after 1970-01-01 (10957 days to 2000 plus 31 + 28).
    const Case cases[] = {
        {"UTC0", 0, 0, {1, 1, 1970, 0, 0, 0, 0}},
        {"UTC0",
         11016 * 86400 + 13 * 3600 + 45 * 60 + 30,
         250000000,
         {29, 2, 2000, 13, 45, 30, 250}},
        {"CET-1", 11016 * 86400 + 23 * 3600, 999000000, {1, 3, 2000, 0, 0, 0, 999}},
    };
    for (const Case& c : cases) {
        UseZone(c.zone);
        timespec moment{};
        moment.tv_sec = c.seconds;
        moment.tv_nsec = c.nanoseconds;
        FileTimeInfo info = FileTimeToInfo(moment);
        EXPECT_EQ(info.day, c.info.day) << c.seconds;
        EXPECT_EQ(info.month, c.info.month) << c.seconds;
        EXPECT_EQ(info.year, c.info.year) << c.seconds;
        EXPECT_EQ(info.hour, c.info.hour) << c.seconds;
        EXPECT_EQ(info.minute, c.info.minute) << c.seconds;
        EXPECT_EQ(info.second, c.info.second) << c.seconds;
        EXPECT_EQ(info.millisecond, c.info.millisecond) << c.seconds;
        timespec back = InfoToFileTime(c.info);
        EXPECT_EQ(back.tv_sec, c.seconds);
        EXPECT_EQ(back.tv_nsec, c.nanoseconds);
    }
}

// 1500 ms carries into 1 s plus 500,000,000 ns. -1 ms borrows, giving -1 s plus 999,000,000 ns, so
// the nanosecond field stays between 0 and 999,999,999.
TEST_F(FileTimeConversionTest, MillisecondsBeyondASecondCarry) {
    UseZone("UTC0");
    FileTimeInfo info{1, 1, 1970, 0, 0, 0, 1500};
    timespec time = InfoToFileTime(info);
    EXPECT_EQ(time.tv_sec, 1);
    EXPECT_EQ(time.tv_nsec, 500000000);
    info.millisecond = -1;
    time = InfoToFileTime(info);
    EXPECT_EQ(time.tv_sec, -1);
    EXPECT_EQ(time.tv_nsec, 999000000);
}

} // namespace
