/*
 * Tests for IxaFile, the stream interface the library reads and writes through, using memory
 * files, a disk file and counting test files. Line reading treats CR, LF, CR LF, LF CR and NUL as
 * breaks, including at the read chunk boundaries the case labels name. ReadLines appends to a list
 * and honours a maximum and flags, and writing ends text with a chosen terminator. Other tests
 * cover little-endian reads, seeks clamped to the file, nested mapping released on close, and size
 * found by seeking. Whole-file copies must never change the source.
 */
#include "imagelib/IxaFile.h"

#include "TestFiles.h"
#include "imagelib/FileSys.h"
#include "imagelib/IxaStringList.h"
#include "imagelib/MemFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Copies each item's text so lists can be compared with EXPECT_EQ.
std::vector<std::string> ItemsOf(const IxaStringList& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i)
        items.push_back(list[i].GetText());
    return items;
}

TEST(IxaFileTest, ReadLineSplitsAtEveryKindOfBreak) {
    const std::string x511(511, 'x');
    const std::string y600(600, 'y');
    struct Case {
        const char* label;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A CR and an LF next to each other in either order form one break, but two of the same form
    // two. NUL ends a line on its own, so "a\0\nb" gives an empty middle line. A final break adds
    // no empty line, and the x511 cases put the break right after the 511th byte, where the labels
    // place a chunk end.
    const Case cases[] = {
        {"CR LF is one break", std::string("a\r\nb"), {"a", "b"}},
        {"LF CR is one break", std::string("a\n\rb"), {"a", "b"}},
        {"two LFs are two breaks", std::string("a\n\nb"), {"a", "", "b"}},
        {"two CRs are two breaks", std::string("a\r\rb"), {"a", "", "b"}},
        {"CR LF CR LF", std::string("a\r\n\r\nb"), {"a", "", "b"}},
        {"NUL ends a line alone", std::string("a\0\nb", 4), {"a", "", "b"}},
        {"no break at the end", std::string("abc"), {"abc"}},
        {"break at the end", std::string("abc\n"), {"abc"}},
        {"empty file", std::string(), {}},
        {"line longer than a chunk", y600 + "\r\nz", {y600, "z"}},
        {"pair split across chunks", x511 + "\r\nz", {x511, "z"}},
        {"break right at a chunk end", x511 + "\n", {x511}},
    };
    for (const Case& c : cases) {
        IxaFilePtr file = MemFileWith(c.bytes);
        std::vector<std::string> lines;
        IxaString line;
        while (file->ReadLine(line))
            lines.push_back(line.GetText());
        EXPECT_EQ(lines, c.lines) << c.label;
        // Every case must consume the whole file, including any trailing break.
        EXPECT_TRUE(file->IsAtEnd()) << c.label;
    }
}

TEST(IxaFileTest, ReadLineLeavesThePositionAfterTheBreak) {
    IxaFilePtr file = MemFileWith("ab\r\ncd");
    IxaString line;
    ASSERT_TRUE(file->ReadLine(line));
    // a, b, CR and LF take offsets 0 to 3, so the pair is consumed as one break and reading
    // resumes at 4.
    EXPECT_EQ(file->Tell(), 4);
    EXPECT_EQ(file->ReadByte(), 'c');
}

TEST(IxaFileTest, ReadZStringStopsAtNulOnly) {
    IxaFilePtr file = MemFileWith(std::string("a\rb\0cd\0", 7));
    IxaString text;
    ASSERT_TRUE(file->ReadZString(text));
    EXPECT_STREQ(text.GetText(), "a\rb");
    // The NUL is consumed too: a, CR, b and NUL fill offsets 0 to 3, and the CR stays in the text.
    EXPECT_EQ(file->Tell(), 4);
    ASSERT_TRUE(file->ReadZString(text));
    EXPECT_STREQ(text.GetText(), "cd");
    EXPECT_FALSE(file->ReadZString(text));
}

TEST(IxaFileTest, ReadLinesHonoursMaxAndFlags) {
    struct Case {
        const char* label;
        std::string bytes;
        int max;
        int flags;
        std::vector<std::string> items;
    };
    // kReadTrailingEmpty adds an empty item only when the file ends with a break.
    // kReadNulTerminated splits only at NUL, so the LF stays inside "x\ny". The "before" item
    // shows ReadLines appends and returns only the number it added.
    const Case cases[] = {
        {"all lines", "a\nb\r\nc\n", -1, 0, {"a", "b", "c"}},
        {"trailing break gives an empty item",
         "a\nb\r\nc\n",
         -1,
         kReadTrailingEmpty,
         {"a", "b", "c", ""}},
        {"trailing CR counts too", "a\r", -1, kReadTrailingEmpty, {"a", ""}},
        {"no trailing break, no empty item", "a\nb", -1, kReadTrailingEmpty, {"a", "b"}},
        {"at most two", "a\nb\nc\n", 2, kReadTrailingEmpty, {"a", "b"}},
        {"NUL-terminated texts",
         std::string("x\ny\0z\0", 6),
         -1,
         kReadNulTerminated,
         {"x\ny", "z"}},
        {"empty file", "", -1, kReadTrailingEmpty, {}},
    };
    for (const Case& c : cases) {
        IxaFilePtr file = MemFileWith(c.bytes);
        IxaStringList list;
        list.Add("before");
        EXPECT_EQ(file->ReadLines(list, c.max, c.flags), static_cast<int>(c.items.size()))
            << c.label;
        std::vector<std::string> expected = {"before"};
        expected.insert(expected.end(), c.items.begin(), c.items.end());
        EXPECT_EQ(ItemsOf(list), expected) << c.label;
    }
}

TEST(IxaFileTest, ReadLinesStopsWhereTheLastItemEnded) {
    IxaFilePtr file = MemFileWith("a\nb\nc\n");
    IxaStringList list;
    ASSERT_EQ(file->ReadLines(list, 2, 0), 2);
    // The two items end after "a\n" and "b\n" at offset 4, so the third line stays unread.
    EXPECT_EQ(file->Tell(), 4);
}

TEST(IxaFileTest, WriteTextEndsWithTheChosenTerminator) {
    struct Case {
        LineEnd lineEnd;
        std::string bytes;
    };
    // kLineEndNone writes the text alone with no terminator.
    const Case cases[] = {
        {kLineEndNone, "ab"},     {kLineEndNul, std::string("ab\0", 3)},
        {kLineEndCr, "ab\r"},     {kLineEndLf, "ab\n"},
        {kLineEndCrLf, "ab\r\n"},
    };
    for (const Case& c : cases) {
        IxaFilePtr file = CreateMemFile();
        EXPECT_TRUE(file->WriteText("ab", c.lineEnd));
        EXPECT_EQ(ContentsOf(*file), c.bytes) << "line end " << c.lineEnd;
    }
    IxaFilePtr file = CreateMemFile();
    // WriteLine ends with CR LF, and a null text writes only its terminator, giving "x\r\n\n".
    EXPECT_TRUE(file->WriteLine("x"));
    EXPECT_TRUE(file->WriteText(nullptr, kLineEndLf));
    EXPECT_EQ(ContentsOf(*file), "x\r\n\n");
}

TEST(IxaFileTest, WriteLinesWritesARangeAndTheLastTerminatorOnRequest) {
    IxaStringList list;
    for (const char* item : {"a", "b", "c", "d"})
        list.Add(item);
    struct Case {
        int start;
        int count;
        LineEnd lineEnd;
        bool terminateLast;
        std::string bytes;
    };
    // A count of -1 runs through the last item, and a count past the end stops there. A start at
    // the end or a count of 0 writes nothing yet returns true. terminateLast decides whether the
    // final item also gets its terminator.
    const Case cases[] = {
        {0, -1, kLineEndLf, true, "a\nb\nc\nd\n"},
        {0, -1, kLineEndLf, false, "a\nb\nc\nd"},
        {1, 2, kLineEndCrLf, false, "b\r\nc"},
        {1, 2, kLineEndCrLf, true, "b\r\nc\r\n"},
        {2, 10, kLineEndCr, true, "c\rd\r"},
        {3, 1, kLineEndNul, false, "d"},
        {4, -1, kLineEndLf, true, ""},
        {0, 0, kLineEndLf, true, ""},
    };
    for (const Case& c : cases) {
        IxaFilePtr file = CreateMemFile();
        EXPECT_TRUE(file->WriteLines(list, c.start, c.count, c.lineEnd, c.terminateLast));
        EXPECT_EQ(ContentsOf(*file), c.bytes)
            << "start " << c.start << " count " << c.count << " last " << c.terminateLast;
    }
}

TEST(IxaFileTest, ReadsBytesAndLittleEndianWords) {
    IxaFilePtr file = MemFileWith(std::string("\x01\x02\x03\x04\xFF\xFF\xFF\xFF\x80\x7F", 10));
    // Bytes 01, 02, 03, 04 read little-endian give 0x04030201.
    EXPECT_EQ(file->ReadInt32(), 0x04030201);
    EXPECT_EQ(file->ReadInt32(), -1);
    // Only 0x80 and 0x7F remain, giving 0x7F80, and the next ReadByte reports the end with -1.
    EXPECT_EQ(file->ReadInt32(), 0x7F80) << "missing high bytes read as 0";
    EXPECT_EQ(file->ReadByte(), -1);
    file->Seek(8, kSeekFromStart);
    EXPECT_EQ(file->ReadByte(), 0x80);
    // After reading offset 8 the position is 9, the last byte, so the write overwrites it and
    // seeking -1 from the end reads it back.
    EXPECT_TRUE(file->WriteByte(0xAB));
    file->Seek(-1, kSeekFromEnd);
    EXPECT_EQ(file->ReadByte(), 0xAB);
    char four[4];
    file->Seek(7, kSeekFromStart);
    // From offset 7 three bytes remain, so ReadExact succeeds for 3 and fails for 4.
    EXPECT_TRUE(file->ReadExact(four, 3));
    file->Seek(7, kSeekFromStart);
    EXPECT_FALSE(file->ReadExact(four, 4));
}

TEST(IxaFileTest, SeekCheckedTellsWhetherTheFileArrived) {
    IxaFilePtr file = MemFileWith("0123456789");
    // SeekChecked returns false when the target was clamped. -10 from the end lands exactly on
    // offset 0, but -1 more would go before it and 11 lies past the 10-byte end.
    EXPECT_TRUE(file->SeekChecked(4, kSeekFromStart));
    EXPECT_TRUE(file->SeekChecked(2, kSeekFromCurrent));
    EXPECT_EQ(file->Tell(), 6);
    EXPECT_TRUE(file->SeekChecked(-10, kSeekFromEnd));
    EXPECT_FALSE(file->SeekChecked(-1, kSeekFromCurrent)) << "clamped at the start";
    EXPECT_FALSE(file->SeekChecked(11, kSeekFromStart)) << "clamped at the end";
    EXPECT_TRUE(file->IsAtEnd());
}

TEST(IxaFileTest, MappingIsNestedAndReleasedOnClose) {
    auto log = std::make_shared<FileLog>();
    IxaFilePtr file(new CountingFile("bytes", log));
    // Map calls nest: only the Unmap matching the first Map releases the view, and extra Unmaps
    // are ignored.
    ASSERT_NE(file->Map(), nullptr);
    ASSERT_NE(file->Map(), nullptr);
    file->Unmap();
    EXPECT_EQ(log->unmapViews, 0);
    file->Unmap();
    EXPECT_EQ(log->unmapViews, 1);
    file->Unmap();
    EXPECT_EQ(log->unmapViews, 1) << "an unmatched Unmap does nothing";
    file->Map();
    file->Map();
    // Destroying the file closes it and releases the view it still holds once, though Map was
    // called twice.
    file.reset();
    EXPECT_TRUE(log->closed);
    EXPECT_EQ(log->unmapViews, 2) << "closing releases the view once";
}

TEST(IxaFileTest, BaseFindsTheSizeBySeekingAndKeepsThePosition) {
    auto log = std::make_shared<FileLog>();
    IxaFilePtr file(new CountingFile("0123456789", log));
    file->Seek(3, kSeekFromStart);
    // The size comes from seeking, and the position must be back at 3 afterwards.
    EXPECT_EQ(file->GetSize(), 10);
    EXPECT_EQ(file->Tell(), 3);
    EXPECT_FALSE(file->Truncate());
    IxaString name("preset");
    file->GetFileName(name);
    // With no file name, GetFileName empties the string it is given.
    EXPECT_TRUE(name.IsEmpty());
}

// A copy of the whole file changes only itself, whether the file is read into it or mapped, and
// the file's position stays.
TEST(IxaFileTest, AWholeCopyChangesOnlyItself) {
    const std::string bytes = "0123456789";
    // A separate string lets the final check show that writing into the copy never reached the
    // bytes the memory file was made over.
    std::string memory = bytes;
    TempFolder folder;
    const std::string path = folder / "copied.bin";
    WriteWholeFile(path, bytes);
    const std::unique_ptr<FileSys> disk = CreateDiskFileSys();
    const struct {
        const char* label;
        IxaFilePtr file;
    } cases[] = {
        {"a file in memory", CreateMemFileOver(memory.data(), static_cast<int64_t>(memory.size()))},
        {"a file on disk read through its buffer", disk->OpenRead(path.c_str())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.file);
        // Seeking to 4 first lets the test check that CopyWhole restores the position and the
        // original still reads its own bytes after the copy is changed.
        c.file->Seek(4, kSeekFromStart);
        std::unique_ptr<IxaFileCopy> copy = c.file->CopyWhole();
        ASSERT_TRUE(copy);
        EXPECT_EQ(c.file->Tell(), 4);
        ASSERT_EQ(copy->GetSize(), 10);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(copy->GetData()), 10), bytes);
        copy->GetData()[4] = 'x';
        char read[6] = {};
        EXPECT_EQ(c.file->Read(read, 6), 6);
        EXPECT_EQ(std::string(read, 6), "456789");
    }
    EXPECT_EQ(memory, bytes);
    EXPECT_EQ(ReadWholeFile(path), bytes);
    EXPECT_EQ(CreateMemFile()->CopyWhole(), nullptr) << "an empty file has no copy";
}

TEST(IxaFileTest, CloseFileAcceptsNone) {
    // CloseFile accepts null, and MakeBuffered of an empty pointer gives an empty pointer.
    CloseFile(nullptr);
    EXPECT_FALSE(MakeBuffered(IxaFilePtr()));
}

} // namespace
