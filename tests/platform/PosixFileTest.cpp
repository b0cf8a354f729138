/*
 * Checks PosixFile: Open in its three modes refuses anything but a regular file and leaves the
 * reason in errno, and an open file reads, writes, seeks and truncates with 64-bit positions and
 * maps its whole content as a shared or private view. CreateExclusive makes a file only where no
 * name stands, never through a link, and CreateUniqueBeside makes distinct files in the target's
 * folder, even for a target of the longest name. Each test uses its own TempFolder.
 */
#include "platform/PosixFile.h"
#include "platform/MadeFile.h"

#include "support/TempFolder.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

using Mode = PosixFile::OpenMode;

TEST(PosixFileTest, OpenModesOnMissingAndExistingFiles) {
    struct Case {
        const char* label;
        Mode mode;
        bool existing;
        bool opens;
        int64_t sizeAfterOpen;
    };
    // CreateReadWrite truncates an existing file, ReadOnly needs the file to exist, and
    // OpenReadWrite creates a missing file but keeps an existing one's bytes; "hello" gives the
    // size 5.
    const Case cases[] = {
        {"create, missing", Mode::CreateReadWrite, false, true, 0},
        {"create, existing is truncated", Mode::CreateReadWrite, true, true, 0},
        {"read only, missing", Mode::ReadOnly, false, false, 0},
        {"read only, existing", Mode::ReadOnly, true, true, 5},
        {"open or create, missing", Mode::OpenReadWrite, false, true, 0},
        {"open or create, existing keeps its bytes", Mode::OpenReadWrite, true, true, 5},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string path = folder / "file.bin";
        if (c.existing)
            WriteWholeFile(path, "hello");
        std::unique_ptr<PosixFile> file = PosixFile::Open(path.c_str(), c.mode);
        ASSERT_EQ(file != nullptr, c.opens) << c.label;
        if (file) {
            EXPECT_EQ(file->Size(), c.sizeAfterOpen) << c.label;
        } else {
            // A refused open must not create the file as a side effect.
            EXPECT_FALSE(std::filesystem::exists(path)) << c.label;
        }
    }
}

TEST(PosixFileTest, RefusesWhatIsNotARegularFile) {
    TempFolder folder;
    std::string fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // A folder, a fifo, a device and an empty path are refused in each of the three modes, and a
    // null path is refused as well.
    const std::string paths[] = {folder.Path(), fifo, "/dev/null", ""};
    const Mode modes[] = {Mode::CreateReadWrite, Mode::ReadOnly, Mode::OpenReadWrite};
    for (const std::string& path : paths) {
        for (Mode mode : modes) {
            EXPECT_EQ(PosixFile::Open(path.c_str(), mode), nullptr)
                << "'" << path << "' mode " << static_cast<int>(mode);
        }
    }
    EXPECT_EQ(PosixFile::Open(nullptr, Mode::ReadOnly), nullptr);
}

// The caller names the reason of a refusal: errno tells it, whatever errno held before.
TEST(PosixFileTest, ARefusalLeavesItsReasonInErrno) {
    TempFolder folder;
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const std::string plainFile = folder / "plain";
    WriteWholeFile(plainFile, "x");
    // A folder gives EISDIR, a fifo or device EINVAL, a missing path or parent ENOENT, and a plain
    // file used as a folder ENOTDIR.
    const struct {
        std::string path;
        Mode mode;
        int reason;
    } cases[] = {
        {folder.Path(), Mode::CreateReadWrite, EISDIR},
        {folder.Path(), Mode::ReadOnly, EISDIR},
        {fifo, Mode::OpenReadWrite, EINVAL},
        {"/dev/null", Mode::ReadOnly, EINVAL},
        {"", Mode::CreateReadWrite, ENOENT},
        {folder / "missing", Mode::ReadOnly, ENOENT},
        {folder / "missing/new.png", Mode::CreateReadWrite, ENOENT},
        {plainFile + "/new.png", Mode::CreateReadWrite, ENOTDIR},
    };
    for (const auto& c : cases) {
        // errno is set to EDOM, which none of these refusals gives, so a stale errno cannot pass
        // for the expected reason.
        errno = EDOM;
        EXPECT_EQ(PosixFile::Open(c.path.c_str(), c.mode), nullptr) << "'" << c.path << "'";
        EXPECT_EQ(errno, c.reason) << "'" << c.path << "': " << std::strerror(errno);
    }
}

TEST(PosixFileTest, WritesReadsAndSeeksPastFourGibibytes) {
    TempFolder folder;
    std::string path = folder / "sparse.bin";
    auto file = PosixFile::Open(path.c_str(), Mode::CreateReadWrite);
    ASSERT_TRUE(file);
    // far is 5 GiB plus 7 bytes, beyond a 32-bit offset; seeking there and writing 3 bytes gives a
    // file of far + 3 bytes without writing the gap.
    const int64_t far = (int64_t{5} << 30) + 7;
    EXPECT_EQ(file->Seek(far, SEEK_SET), far);
    EXPECT_EQ(file->Write("xyz", 3), 3);
    EXPECT_EQ(file->Size(), far + 3);
    // From a size of far + 3, SEEK_END with -2 lands at far + 1, so a read of 4 bytes finds only
    // "yz".
    EXPECT_EQ(file->Seek(-2, SEEK_END), far + 1);
    char back[4] = {};
    EXPECT_EQ(file->Read(back, 4), 2) << "a read is cut at the end of the file";
    EXPECT_STREQ(back, "yz");
    EXPECT_EQ(file->Seek(0, SEEK_CUR), far + 3);
    // A negative absolute position fails with -1.
    EXPECT_EQ(file->Seek(-1, SEEK_SET), -1);
}

TEST(PosixFileTest, WriteToReadOnlyFileTransfersNothing) {
    TempFolder folder;
    std::string path = folder / "ro.bin";
    WriteWholeFile(path, "abc");
    auto file = PosixFile::Open(path.c_str(), Mode::ReadOnly);
    ASSERT_TRUE(file);
    // Write returns the bytes moved, 0 here, and the failure is kept for Error to report.
    EXPECT_EQ(file->Write("z", 1), 0);
    EXPECT_NE(file->Error(), 0);
    EXPECT_EQ(ReadWholeFile(path), "abc");
}

TEST(PosixFileTest, TruncatesAtThePosition) {
    TempFolder folder;
    std::string path = folder / "t.bin";
    WriteWholeFile(path, "0123456789");
    auto file = PosixFile::Open(path.c_str(), Mode::OpenReadWrite);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Seek(4, SEEK_SET), 4);
    EXPECT_TRUE(file->TruncateAtPosition());
    EXPECT_EQ(file->Size(), 4);
    // The PosixFile is destroyed before the read, so the check sees what stays on disk once it is
    // gone.
    file.reset();
    EXPECT_EQ(ReadWholeFile(path), "0123");
}

// A file of the folder holding the bytes, opened for reading.
std::unique_ptr<PosixFile> OpenWritten(const TempFolder& folder, const char* name,
                                       const std::string& bytes) {
    const std::string path = folder / name;
    WriteWholeFile(path, bytes);
    return PosixFile::Open(path.c_str(), Mode::ReadOnly);
}

TEST(PosixFileTest, MapsTheWholeFileOnceUntilUnmapped) {
    TempFolder folder;
    auto file = OpenWritten(folder, "m.bin", "mapped bytes");
    ASSERT_TRUE(file);
    // MapView maps the whole file and gives the same address on repeated calls until UnmapView;
    // after that it maps again.
    const uint8_t* view = file->MapView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::memcmp(view, "mapped bytes", 12), 0);
    EXPECT_EQ(file->MapView(), view);
    file->UnmapView();
    const uint8_t* again = file->MapView();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::memcmp(again, "mapped bytes", 12), 0);

    auto emptyFile = OpenWritten(folder, "empty.bin", "");
    ASSERT_TRUE(emptyFile);
    // An empty file gives no view, neither shared nor private.
    EXPECT_EQ(emptyFile->MapView(), nullptr);
    EXPECT_EQ(emptyFile->MapPrivateView(), nullptr);
}

TEST(PosixFileTest, APrivateViewChangesOnlyItself) {
    TempFolder folder;
    auto file = OpenWritten(folder, "p.bin", "private bytes");
    ASSERT_TRUE(file);
    // The private view is an object of its own, destroyed apart from the file, and writes through
    // it change only its own copy.
    std::unique_ptr<PrivateFileView> view = file->MapPrivateView();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->Length(), 13u);
    EXPECT_EQ(std::memcmp(view->Data(), "private bytes", 13), 0);
    std::memcpy(view->Data(), "changed", 7);
    EXPECT_EQ(std::memcmp(view->Data(), "changed bytes", 13), 0);
    const uint8_t* shared = file->MapView();
    ASSERT_NE(shared, nullptr);
    // Writes through the private view reach neither a shared view of the same file nor, after both
    // are destroyed, the file on disk.
    EXPECT_EQ(std::memcmp(shared, "private bytes", 13), 0) << "the shared view keeps the file's";
    view.reset();
    file.reset();
    EXPECT_EQ(ReadWholeFile(folder / "p.bin"), "private bytes");
}

TEST(PosixFileTest, ExclusiveCreationRefusesAnExistingPath) {
    TempFolder folder;
    std::string path = folder / "new.bin";
    EXPECT_TRUE(PosixFile::CreateExclusive(path.c_str(), 0644));
    EXPECT_FALSE(PosixFile::CreateExclusive(path.c_str(), 0644));
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Of the mode 0644 at least the owner's write bit must remain on the file made.
    EXPECT_EQ(info.st_mode & 0200, 0200u);
}

// Whatever stands at the path keeps the new file from being made there, links too, and the
// reason is the one of a name in use; nothing is written through a link or over a file.
TEST(PosixFileTest, ExclusiveCreationNeverFollowsALinkNorTouchesWhatIsThere) {
    TempFolder folder;
    const std::string victim = folder / "victim.txt";
    WriteWholeFile(victim, "precious");
    WriteWholeFile(folder / "file", "mine");
    std::filesystem::create_directory(folder / "folder");
    std::filesystem::create_symlink(victim, folder / "link");
    std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");
    // A dangling link counts as taken too: following it would make "nowhere".
    for (const char* name : {"file", "folder", "link", "dangling"}) {
        const std::string path = folder / name;
        errno = EDOM;
        EXPECT_EQ(PosixFile::CreateExclusive(path.c_str(), 0666), nullptr) << name;
        EXPECT_EQ(errno, EEXIST) << name << ": " << std::strerror(errno);
    }
    EXPECT_EQ(ReadWholeFile(victim), "precious");
    EXPECT_EQ(ReadWholeFile(folder / "file"), "mine");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
    EXPECT_EQ(std::filesystem::read_symlink(folder / "link"), victim);
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere")) << "made where a link points";
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling"));

    // Other refusals say why as well.
    const struct {
        std::string path;
        int reason;
    } refusals[] = {
        {"", ENOENT},
        {folder / "missing/new.bin", ENOENT},
        {folder / "file/new.bin", ENOTDIR},
        {folder / std::string(256, 'n'), ENAMETOOLONG},
    };
    for (const auto& c : refusals) {
        errno = EDOM;
        EXPECT_EQ(PosixFile::CreateExclusive(c.path.c_str(), 0666), nullptr) << c.path;
        EXPECT_EQ(errno, c.reason) << "'" << c.path << "': " << std::strerror(errno);
    }
}

TEST(PosixFileTest, UniqueFilesBesideATargetAreDistinctAndInItsFolder) {
    TempFolder folder;
    std::string target = folder / "out.tif";
    std::set<std::string> names;
    // Three calls for one target must give three different names, each a regular file starting
    // with the target's path, while the target itself is never created.
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<MadeFile> made;
        auto file = PosixFile::CreateUniqueBeside(target.c_str(), made);
        ASSERT_TRUE(file && made);
        const std::string name = made->GetPath();
        EXPECT_EQ(name.rfind(target, 0), 0u) << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(name)) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(target));
}

// A target whose name takes all the folder allows still gets files beside it: their names are
// cut, in the folder, and distinct.
TEST(PosixFileTest, UniqueFilesBesideATargetOfTheLongestNameFitTheFolder) {
    TempFolder folder;
    // 255 characters is the longest name the folder takes, so the ".~" suffix used beside shorter
    // targets cannot simply be added; each name made must be cut to at most 255 characters.
    const std::string target = folder / std::string(255, 'a');
    std::set<std::string> names;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<MadeFile> made;
        auto file = PosixFile::CreateUniqueBeside(target.c_str(), made);
        ASSERT_TRUE(file && made) << std::strerror(errno);
        const std::string name = made->GetPath();
        EXPECT_EQ(std::filesystem::path(name).parent_path(), folder.Path()) << name;
        EXPECT_LE(std::filesystem::path(name).filename().string().size(), 255u) << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(name)) << name;
        names.insert(name);
    }
    // Names cut to the same length must still differ.
    EXPECT_EQ(names.size(), 2u);
}

} // namespace
