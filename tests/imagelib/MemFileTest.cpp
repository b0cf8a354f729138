/*
 * Exercises the in-memory file through its file interface. Seeks are clamped to the range 0 to
 * size, even for offsets at the int64 extremes. Writes overwrite in place and extend the file,
 * while reads stop at its end. A write whose growth fails changes nothing, and SetSize and
 * Truncate move the end. A file laid over a caller's buffer writes into that buffer until it must
 * grow, then moves to storage of its own.
 */
#include "imagelib/MemFile.h"

#include "TestFiles.h"
#include "imagelib/IxaString.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(MemFileTest, SeekClampsToTheFile) {
    struct Case {
        SeekOrigin origin;
        int64_t offset;
        int64_t expected;
    };
    // A file of 10 bytes positioned at 4.
    const Case cases[] = {
        {kSeekFromStart, 3, 3},         {kSeekFromStart, -5, 0},
        {kSeekFromStart, 15, 10},       {kSeekFromCurrent, -2, 2},
        {kSeekFromCurrent, -9, 0},      {kSeekFromCurrent, 100, 10},
        {kSeekFromEnd, -3, 7},          {kSeekFromEnd, 5, 10},
        {kSeekFromStart, INT64_MIN, 0}, {kSeekFromCurrent, INT64_MAX, 10},
        {kSeekFromEnd, INT64_MAX, 10},  {kSeekFromEnd, INT64_MIN, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh file at position 4, so kSeekFromCurrent works from 4: -2
        // gives 2 and -9 gives -5, clamped to 0.
        IxaFilePtr file = MemFileWith("0123456789");
        file->Seek(4, kSeekFromStart);
        // The extreme offsets check that base plus offset does not wrap: INT64_MAX from the
        // current position 4 would overflow, yet the result is clamped to 10.
        EXPECT_EQ(file->Seek(c.offset, c.origin), c.expected)
            << "origin " << c.origin << " offset " << c.offset;
        EXPECT_EQ(file->Tell(), c.expected);
    }
}

TEST(MemFileTest, WritesOverwriteAndGrowAndReadsStopAtTheEnd) {
    IxaFilePtr file = CreateMemFile();
    EXPECT_EQ(file->GetMode(), kFileCreateReadWrite);
    EXPECT_EQ(file->GetSize(), 0);
    EXPECT_EQ(file->Write("hello world", 11), 11);
    EXPECT_EQ(file->Seek(6, kSeekFromStart), 6);
    // Writing 6 bytes at 6 overwrites the 5 bytes of "world" and adds one, so the size goes from
    // 11 to 12.
    EXPECT_EQ(file->Write("there!", 6), 6);
    EXPECT_EQ(file->GetSize(), 12);
    EXPECT_EQ(ContentsOf(*file), "hello there!");
    file->Seek(8, kSeekFromStart);
    char buffer[10] = {};
    // From position 8 only 4 of the 12 bytes remain. The buffer was zeroed, so those 4 bytes form
    // a terminated string.
    EXPECT_EQ(file->Read(buffer, 10), 4);
    EXPECT_STREQ(buffer, "ere!");
    EXPECT_EQ(file->Read(buffer, 10), 0);
    EXPECT_EQ(file->Write("", 0), 0);
    // A negative count writes nothing and returns 0, just like a zero count.
    EXPECT_EQ(file->Write("x", -1), 0);
}

TEST(MemFileTest, GrowsAcrossManyDoublings) {
    IxaFilePtr file = CreateMemFile();
    std::string expected;
    // The pieces add up to 20 + 270 + 3600 + 10000 = 13890 bytes, far past any small first block.
    for (int i = 0; i < 3000; ++i) {
        std::string piece = std::to_string(i) + ",";
        ASSERT_EQ(file->Write(piece.data(), static_cast<int64_t>(piece.size())),
                  static_cast<int64_t>(piece.size()));
        expected += piece;
    }
    EXPECT_EQ(ContentsOf(*file), expected);
}

TEST(MemFileTest, WriteWhoseGrowthFailsWritesNothing) {
    IxaFilePtr file = MemFileWith("abc");
    file->Seek(1, kSeekFromStart);
    // No block can hold this many bytes: the growth fails before any allocation.
    EXPECT_EQ(file->Write("zz", INT64_MAX - 1), 0);
    EXPECT_EQ(file->GetSize(), 3);
    EXPECT_EQ(file->Tell(), 1);
    EXPECT_EQ(ContentsOf(*file), "abc");
}

TEST(MemFileTest, SetSizeRefusesNegativeAndZeroesWhatItGains) {
    IxaFilePtr owner = MemFileWith("abcdef");
    auto* file = static_cast<MemFile*>(owner.get());
    EXPECT_FALSE(file->SetSize(-1));
    EXPECT_EQ(file->GetSize(), 6);
    file->Seek(0, kSeekFromEnd);
    EXPECT_TRUE(file->SetSize(2));
    // The position was 6, past the new end of 2, so it is pulled back to 2.
    EXPECT_EQ(file->Tell(), 2) << "the position stays inside the file";
    EXPECT_TRUE(file->SetSize(5));
    // Growing from 2 to 5 fills the gained bytes with zeros, not with the old "cde".
    EXPECT_EQ(ContentsOf(*file), std::string("ab\0\0\0", 5));
}

TEST(MemFileTest, TruncateEndsTheFileAtThePosition) {
    IxaFilePtr file = MemFileWith("0123456789");
    file->Seek(4, kSeekFromStart);
    EXPECT_TRUE(file->Truncate());
    EXPECT_EQ(file->GetSize(), 4);
    EXPECT_EQ(ContentsOf(*file), "0123");
}

TEST(MemFileTest, FileOverForeignBytesWorksInPlaceUntilItGrows) {
    char foreign[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // Only 6 of the 8 bytes belong to the file; 'g' and 'h' lie outside it.
    IxaFilePtr file = CreateMemFileOver(foreign, 6);
    EXPECT_EQ(file->GetMode(), kFileOpenReadWrite);
    EXPECT_EQ(file->GetSize(), 6);
    // The view is the caller's own pointer, so creating the file copied nothing.
    EXPECT_EQ(file->MapView(), reinterpret_cast<const uint8_t*>(foreign));
    file->Seek(1, kSeekFromStart);
    EXPECT_EQ(file->Write("XY", 2), 2);
    EXPECT_EQ(std::string(foreign, 8), "aXYdefgh") << "written in place";
    file->Seek(0, kSeekFromEnd);
    // The write needs 11 bytes, more than the 6 over the buffer, so the file moves to new storage
    // and "gh" in the buffer stays untouched.
    EXPECT_EQ(file->Write("12345", 5), 5);
    EXPECT_EQ(ContentsOf(*file), "aXYdef12345");
    EXPECT_EQ(std::string(foreign, 8), "aXYdefgh") << "growth moved the file, foreign bytes kept";
    EXPECT_NE(file->MapView(), reinterpret_cast<const uint8_t*>(foreign));
}

TEST(MemFileTest, IsItsOwnBufferedFileAndHasNoName) {
    IxaFilePtr file = MemFileWith("x");
    EXPECT_EQ(file->GetBuffered(), file.get());
    // The name starts non-empty, so an empty result shows that GetName clears it.
    IxaString name("preset");
    file->GetName(name);
    EXPECT_TRUE(name.IsEmpty());
}

} // namespace
