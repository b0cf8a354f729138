/*
 * Checks the free path functions: QueryPath reports kind, size, owner write bit and times,
 * following links; ReadFolder lists names with folder and link flags; DeletePlainFile,
 * RenameWithoutReplacing, RenameReplacing, SetPathTimes and MakeFolder change the file system and
 * report success as a bool. Each test works in its own TempFolder and checks the result on disk
 * with std::filesystem or POSIX calls.
 */
#include "platform/PosixFileSystem.h"

#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(PosixFileSystemTest, QueryTellsWhatAPathNames) {
    TempFolder folder;
    std::string file = folder / "f.txt";
    WriteWholeFile(file, "12345");
    std::string fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    std::string link = folder / "link";
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    struct Case {
        std::string path;
        bool found;
        PathKind kind;
        int64_t size;
    };
    // A fifo counts as Other with size 0, and a link is reported as the file it points to; the
    // folder row holds -1, the value that skips the size check below.
    const Case cases[] = {
        {file, true, PathKind::RegularFile, 5},
        {folder.Path(), true, PathKind::Folder, -1},
        {fifo, true, PathKind::Other, 0},
        {link, true, PathKind::RegularFile, 5},
        {folder / "none", false, PathKind::Missing, 0},
        {"", false, PathKind::Missing, 0},
    };
    for (const Case& c : cases) {
        PathStatus status;
        // The return value tells whether the path was found; for a missing or empty path it is
        // false, and status.kind is still set to Missing.
        EXPECT_EQ(QueryPath(c.path.c_str(), status), c.found) << c.path;
        EXPECT_EQ(status.kind, c.kind) << c.path;
        if (c.size >= 0) {
            EXPECT_EQ(status.size, c.size) << c.path;
        }
    }
}

TEST(PosixFileSystemTest, QueryReadsTheOwnerWriteBit) {
    TempFolder folder;
    std::string file = folder / "f.txt";
    WriteWholeFile(file, "x");
    PathStatus status;
    ASSERT_TRUE(QueryPath(file.c_str(), status));
    EXPECT_TRUE(status.ownerWritable);
    // chmod 0444 clears the owner's write bit, so ownerWritable must turn false on the next query.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    ASSERT_TRUE(QueryPath(file.c_str(), status));
    EXPECT_FALSE(status.ownerWritable);
}

TEST(PosixFileSystemTest, ReadFolderListsEntriesWithTheirKinds) {
    TempFolder folder;
    WriteWholeFile(folder / "a.txt", "a");
    std::filesystem::create_directory(folder / "sub");
    // sublink points at a folder and dangling at a name never made, so isFolder follows a link to
    // its target while isLink describes the entry itself; a dangling link counts as no folder.
    ASSERT_EQ(::symlink((folder / "sub").c_str(), (folder / "sublink").c_str()), 0);
    ASSERT_EQ(::symlink((folder / "gone").c_str(), (folder / "dangling").c_str()), 0);
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(ReadFolder(folder.Path().c_str(), entries));
    // ReadFolder's order is not relied on: entries are sorted by name to line up with the table,
    // which has no "." or ".." rows, so those must not be listed.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    struct Expected {
        const char* name;
        bool isFolder;
        bool isLink;
    };
    const Expected expected[] = {
        {"a.txt", false, false},
        {"dangling", false, true},
        {"sub", true, false},
        {"sublink", true, true},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].isFolder, expected[i].isFolder) << expected[i].name;
        EXPECT_EQ(entries[i].isLink, expected[i].isLink) << expected[i].name;
    }
    // A regular file is no folder, so ReadFolder fails on it.
    EXPECT_FALSE(ReadFolder((folder / "a.txt").c_str(), entries));
}

TEST(PosixFileSystemTest, DeletePlainFileRefusesReadOnlyFilesAndFolders) {
    struct Case {
        const char* label;
        const char* kind; // "file", "folder", "missing" or "link" (to a read-only file)
        unsigned mode;
        bool deleted;
    };
    // Deletion depends on the owner's write bit alone: 0466 lets group and others write but not
    // the owner and is refused, while 0200 lets only the owner write and is deleted; a link to a
    // read-only file is removed as a link and its target stays.
    const Case cases[] = {
        {"writable file", "file", 0644, true},
        {"owner may not write", "file", 0444, false},
        {"only others may write", "file", 0466, false},
        {"owner may write only", "file", 0200, true},
        {"folder", "folder", 0755, false},
        {"missing", "missing", 0, false},
        {"link to a read-only file", "link", 0444, true},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string path = folder / "victim";
        std::string kind = c.kind;
        if (kind == "file") {
            WriteWholeFile(path, "x");
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        } else if (kind == "folder") {
            std::filesystem::create_directory(path);
        } else if (kind == "link") {
            WriteWholeFile(folder / "target", "x");
            ASSERT_EQ(::chmod((folder / "target").c_str(), c.mode), 0);
            ASSERT_EQ(::symlink((folder / "target").c_str(), path.c_str()), 0);
        }
        EXPECT_EQ(DeletePlainFile(path.c_str()), c.deleted) << c.label;
        // symlink_status keeps a removed link from being seen through to its surviving target,
        // which would make it look present.
        bool present = std::filesystem::exists(std::filesystem::symlink_status(path));
        EXPECT_EQ(present, kind != "missing" && !c.deleted) << c.label;
        if (kind == "link") {
            EXPECT_TRUE(std::filesystem::exists(folder / "target")) << c.label;
        }
    }
}

TEST(PosixFileSystemTest, RenameWithoutReplacingKeepsAnExistingTarget) {
    TempFolder folder;
    std::string from = folder / "from";
    std::string to = folder / "to";
    WriteWholeFile(from, "new");
    WriteWholeFile(to, "old");
    // An existing target makes the call fail and leaves both files as they were.
    EXPECT_FALSE(RenameWithoutReplacing(from.c_str(), to.c_str()));
    EXPECT_EQ(ReadWholeFile(from), "new");
    EXPECT_EQ(ReadWholeFile(to), "old");

    std::string free = folder / "free";
    EXPECT_TRUE(RenameWithoutReplacing(from.c_str(), free.c_str()));
    EXPECT_FALSE(std::filesystem::exists(from));
    EXPECT_EQ(ReadWholeFile(free), "new");

    std::filesystem::create_directory(folder / "dir");
    EXPECT_TRUE(RenameWithoutReplacing((folder / "dir").c_str(), (folder / "moved").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "moved"));
    EXPECT_FALSE(RenameWithoutReplacing((folder / "missing").c_str(), (folder / "x").c_str()));
}

TEST(PosixFileSystemTest, RenameWithoutReplacingMovesAFileToAnotherFileSystem) {
    TempFolder folder;
    std::string otherRoot = "/dev/shm";
    struct stat here;
    struct stat there;
    if (::stat(folder.Path().c_str(), &here) != 0 || ::stat(otherRoot.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at " << otherRoot;
    // The source name carries the process id, so runs at the same time do not clash in the shared
    // folder.
    std::string from = otherRoot + "/amp-move-" + std::to_string(::getpid());
    WriteWholeFile(from, "travelling bytes");
    ASSERT_EQ(::chmod(from.c_str(), 0640), 0);
    std::string taken = folder / "taken";
    WriteWholeFile(taken, "old");
    // The move across file systems also refuses a taken target; on success the source is gone and
    // the copy keeps both its bytes and its 0640 mode.
    EXPECT_FALSE(RenameWithoutReplacing(from.c_str(), taken.c_str()));
    EXPECT_EQ(ReadWholeFile(taken), "old");
    std::string to = folder / "moved";
    EXPECT_TRUE(RenameWithoutReplacing(from.c_str(), to.c_str()));
    EXPECT_FALSE(std::filesystem::exists(from));
    EXPECT_EQ(ReadWholeFile(to), "travelling bytes");
    struct stat info;
    ASSERT_EQ(::stat(to.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Removes the source in case a failed move left it behind in the shared folder.
    std::filesystem::remove(from);
}

TEST(PosixFileSystemTest, RenameReplacingOverwritesTheTarget) {
    TempFolder folder;
    std::string from = folder / "from";
    std::string to = folder / "to";
    WriteWholeFile(from, "new");
    WriteWholeFile(to, "old");
    EXPECT_TRUE(RenameReplacing(from.c_str(), to.c_str()));
    EXPECT_FALSE(std::filesystem::exists(from));
    EXPECT_EQ(ReadWholeFile(to), "new");
    // With from already moved away, a second rename has no source and fails.
    EXPECT_FALSE(RenameReplacing(from.c_str(), to.c_str()));
}

TEST(PosixFileSystemTest, SetPathTimesChangesOnlyTheTimesGiven) {
    TempFolder folder;
    std::string path = folder / "t";
    WriteWholeFile(path, "x");
    PathStatus before;
    ASSERT_TRUE(QueryPath(path.c_str(), before));
    timespec write{};
    write.tv_sec = 1000000000; // 2001-09-09
    write.tv_nsec = 250000000;
    // nullptr for the access time leaves it unchanged; only the write time, seconds and
    // nanoseconds, is set, which the comparison with before confirms.
    ASSERT_TRUE(SetPathTimes(path.c_str(), &write, nullptr));
    PathStatus after;
    ASSERT_TRUE(QueryPath(path.c_str(), after));
    EXPECT_EQ(after.lastWrite.tv_sec, write.tv_sec);
    EXPECT_EQ(after.lastWrite.tv_nsec, write.tv_nsec);
    EXPECT_EQ(after.lastAccess.tv_sec, before.lastAccess.tv_sec);
    EXPECT_FALSE(SetPathTimes((folder / "none").c_str(), &write, nullptr));
}

TEST(PosixFileSystemTest, MakeFolderCreatesOneLevel) {
    TempFolder folder;
    EXPECT_TRUE(MakeFolder((folder / "a").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a"));
    EXPECT_FALSE(MakeFolder((folder / "a").c_str())) << "exists already";
    // Only one level is made: an existing folder and a missing parent both fail.
    EXPECT_FALSE(MakeFolder((folder / "x/y").c_str())) << "parent missing";
}

} // namespace
