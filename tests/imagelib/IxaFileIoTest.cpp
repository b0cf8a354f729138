/*
 * Tests for IxaFileIo, an Exiv2::BasicIo adapter over an IxaFile. It presents the whole stream
 * from offset 0 whatever the stream's position, and restores that position when destroyed. Writes
 * pass straight through to the stream. It releases only the mappings it made itself, leaving views
 * held by other users of the stream.
 */
#include "CodecTestSupport.h"

#include "imagelib/codecs/IxaFileIo.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace {

TEST(IxaFileIoTest, ShowsTheWholeFileAndRestoresThePosition) {
    IxaFilePtr file = MemFileWith({10, 11, 12, 13, 14});
    file->Seek(3, kSeekFromStart);
    {
        IxaFileIo io(file.get());
        // The stream sits at 3, yet the adapter's own position starts at 0.
        EXPECT_EQ(io.tell(), 0);
        EXPECT_EQ(io.size(), 5u);
        EXPECT_EQ(io.getb(), 10);
        Exiv2::byte two[2] = {};
        EXPECT_EQ(io.read(two, 2), 2);
        EXPECT_EQ(two[1], 12);
        const Exiv2::DataBuf rest = io.read(10);
        EXPECT_EQ(rest.size_, 2);
        EXPECT_TRUE(io.eof());
        EXPECT_EQ(io.getb(), EOF);
        // seek returns 0 on success and 1 when the target lies outside the stream.
        EXPECT_EQ(io.seek(1, Exiv2::BasicIo::beg), 0);
        EXPECT_EQ(io.seek(-1, Exiv2::BasicIo::end), 0);
        EXPECT_EQ(io.tell(), 4);
        EXPECT_EQ(io.seek(1, Exiv2::BasicIo::cur), 0);
        EXPECT_EQ(io.seek(99, Exiv2::BasicIo::beg), 1) << "the stream cannot go there";
        EXPECT_EQ(io.open(), 0);
        EXPECT_EQ(io.close(), 0);
        EXPECT_TRUE(io.isopen());
        EXPECT_EQ(io.error(), 0);
        EXPECT_EQ(io.path(), "");
    }
    EXPECT_EQ(file->Tell(), 3);
}

TEST(IxaFileIoTest, WritesThroughToTheStream) {
    IxaFilePtr file = CreateMemFile();
    {
        IxaFileIo io(file.get());
        const Exiv2::byte bytes[] = {1, 2, 3};
        EXPECT_EQ(io.write(bytes, 3), 3);
        EXPECT_EQ(io.putb(9), 9);
        IxaFileIo other(file.get());
        // Writing from another BasicIo returns 0 and adds nothing, as the final contents show.
        EXPECT_EQ(io.write(other), 0);
    }
    EXPECT_EQ(MemFileBytes(*file), (std::vector<uint8_t>{1, 2, 3, 9}));
}

TEST(IxaFileIoTest, ReleasesOnlyItsOwnMappings) {
    DiskRecord disk;
    disk.bytes = {1, 2, 3};
    IxaFilePtr file(NewRecordingFile(disk));
    ASSERT_NE(file->Map(), nullptr); // another user of the stream maps it
    {
        IxaFileIo io(file.get());
        // Two mmap calls matched by one munmap and the destructor must not release the view the
        // earlier Map still holds.
        EXPECT_NE(io.mmap(false), nullptr);
        EXPECT_NE(io.mmap(false), nullptr);
        EXPECT_EQ(io.munmap(), 0);
    }
    EXPECT_EQ(disk.unmapViews, 0) << "the other user's view must stay";
    file->Unmap();
    EXPECT_EQ(disk.unmapViews, 1);
}

} // namespace
