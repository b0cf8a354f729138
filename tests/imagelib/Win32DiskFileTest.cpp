/*
 * Checks Win32DiskFile directly: constructing it with a path and an open mode, then reading
 * IsOpen, sizes, modes, reads, writes, seeks, truncation, its name, mapping its bytes, and reading
 * lines through MakeBuffered.
 */
#include "imagelib/Win32DiskFile.h"

#include "support/TempFolder.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// IsOpen is read before ownership passes to the IxaFilePtr, so a file that failed to open is still
// owned and released.
IxaFilePtr OpenDisk(const std::string& path, FileOpenMode mode, bool& open) {
    auto* file = new Win32DiskFile(path.c_str(), mode);
    open = file->IsOpen();
    return IxaFilePtr(file);
}

// kFileCreateReadWrite creates or truncates. kFileReadOnly needs an existing file.
// kFileOpenReadWrite creates if missing and keeps existing bytes. Mode 3 and an empty path open
// nothing, and GetMode echoes the constructor's mode.
TEST(Win32DiskFileTest, OpensByMode) {
    struct Case {
        const char* label;
        FileOpenMode mode;
        bool existing;
        bool opens;
        int64_t size;
    };
    const Case cases[] = {
        {"mode 0 creates a missing file", kFileCreateReadWrite, false, true, 0},
        {"mode 0 truncates", kFileCreateReadWrite, true, true, 0},
        {"mode 1 needs the file", kFileReadOnly, false, false, 0},
        {"mode 1 reads it", kFileReadOnly, true, true, 4},
        {"mode 2 creates a missing file", kFileOpenReadWrite, false, true, 0},
        {"mode 2 keeps the bytes", kFileOpenReadWrite, true, true, 4},
        {"unknown mode opens nothing", static_cast<FileOpenMode>(3), true, false, 0},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string path = folder / "f.bin";
        if (c.existing)
            WriteWholeFile(path, "data");
        bool open = false;
        IxaFilePtr file = OpenDisk(path, c.mode, open);
        ASSERT_EQ(open, c.opens) << c.label;
        if (open) {
            EXPECT_EQ(file->GetSize(), c.size) << c.label;
            EXPECT_EQ(file->GetMode(), c.mode) << c.label;
        }
    }
    bool open = true;
    OpenDisk("", kFileOpenReadWrite, open);
    EXPECT_FALSE(open);
}

// Seek returns the new position, and 2 past the end of 10 bytes gives 12. Truncate cuts at the
// position left by reading 3 bytes from 3, which is 6.
TEST(Win32DiskFileTest, ReadsWritesSeeksAndTruncates) {
    TempFolder folder;
    std::string path = folder / "f.bin";
    bool open = false;
    IxaFilePtr file = OpenDisk(path, kFileCreateReadWrite, open);
    ASSERT_TRUE(open);
    EXPECT_EQ(file->Write("0123456789", 10), 10);
    EXPECT_EQ(file->Tell(), 10);
    EXPECT_EQ(file->Seek(-4, kSeekFromCurrent), 6);
    EXPECT_EQ(file->Seek(-1, kSeekFromStart), -1) << "a disk file does not clamp";
    EXPECT_EQ(file->Seek(2, kSeekFromEnd), 12);
    EXPECT_EQ(file->Seek(3, kSeekFromStart), 3);
    // Four zeroed bytes leave a terminator after the three read, so the buffer compares as a C
    // string.
    char out[4] = {};
    EXPECT_EQ(file->Read(out, 3), 3);
    EXPECT_STREQ(out, "345");
    EXPECT_TRUE(file->Truncate());
    EXPECT_EQ(file->GetSize(), 6);
    EXPECT_EQ(file->Tell(), 6) << "finding the size by seeking keeps the position";
    file.reset();
    EXPECT_EQ(ReadWholeFile(path), "012345");
}

// A second Map returns the same view, and two Unmap calls in a row are accepted.
TEST(Win32DiskFileTest, NamesItsPathAndMapsItsBytes) {
    TempFolder folder;
    std::string path = folder / "mapped.bin";
    WriteWholeFile(path, "view me");
    bool open = false;
    IxaFilePtr file = OpenDisk(path, kFileReadOnly, open);
    ASSERT_TRUE(open);
    IxaString name;
    file->GetFileName(name);
    EXPECT_EQ(name.GetText(), path);
    const uint8_t* view = file->Map();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::memcmp(view, "view me", 7), 0);
    EXPECT_EQ(file->Map(), view);
    file->Unmap();
    file->Unmap();
    EXPECT_NE(file->MapView(), nullptr) << "maps again after the view was released";
}

// The buffered wrapper reports the disk file's path. ReadLine drops "\r\n", still returns a last
// line that has no line break, and then returns false.
TEST(Win32DiskFileTest, ReadsThroughItsBufferedFile) {
    TempFolder folder;
    std::string path = folder / "b.bin";
    WriteWholeFile(path, "line one\r\nline two");
    bool open = false;
    IxaFilePtr file = MakeBuffered(OpenDisk(path, kFileReadOnly, open));
    ASSERT_TRUE(open);
    IxaString text;
    file->GetName(text);
    EXPECT_EQ(text.GetText(), path);
    ASSERT_TRUE(file->ReadLine(text));
    EXPECT_STREQ(text.GetText(), "line one");
    ASSERT_TRUE(file->ReadLine(text));
    EXPECT_STREQ(text.GetText(), "line two");
    EXPECT_FALSE(file->ReadLine(text));
}

} // namespace
