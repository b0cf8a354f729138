#include "CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace {

// The encoders' disk-full and empty-write paths lean on the recording file, so its own
// writes must hold for every count, an empty one into an empty record included.
TEST(CodecTestSupportTest, RecordingFileWritesWhatTheDiskStillAccepts) {
    const uint8_t bytes[] = {1, 2, 3};
    struct Case {
        const char* what;
        const uint8_t* buffer;
        int64_t count;
        int64_t spaceLeft;
        int64_t written;
        std::vector<uint8_t> recorded;
    };
    const Case cases[] = {
        {"nothing, without a buffer", nullptr, 0, INT64_MAX, 0, {}},
        {"nothing, from a buffer", bytes, 0, INT64_MAX, 0, {}},
        {"all bytes", bytes, 3, INT64_MAX, 3, {1, 2, 3}},
        {"as many as fit", bytes, 3, 2, 2, {1, 2}},
        {"none on a full disk", bytes, 3, 0, 0, {}},
    };
    for (const Case& c : cases) {
        DiskRecord record;
        record.spaceLeft = c.spaceLeft;
        IxaFilePtr file(NewRecordingFile(record));
        EXPECT_EQ(file->Write(c.buffer, c.count), c.written) << c.what;
        EXPECT_EQ(file->Tell(), c.written) << c.what;
        EXPECT_EQ(record.bytes, c.recorded) << c.what;
        EXPECT_EQ(record.spaceLeft, c.spaceLeft - c.written) << c.what;
    }
}

TEST(CodecTestSupportTest, RecordingFileReadsNothingFromAnEmptyRecord) {
    DiskRecord record;
    IxaFilePtr file(NewRecordingFile(record));
    uint8_t byte = 7;
    EXPECT_EQ(file->Read(&byte, 1), 0);
    EXPECT_EQ(file->Read(nullptr, 0), 0);
    EXPECT_EQ(byte, 7);
}

} // namespace
