/*
 * Checks how the encoder base class picks an output pixel format and how it drives a format
 * writer. ChoosePixelFormat is tested as a plain function over lists of formats. KeepingEncoder
 * records each converted row and the last-line flag, so the tests can watch Begin, WriteLine and
 * End move the state to finished or failed, and the recording file shows whether the stream was
 * closed. WriteWithRetry is driven through the global DiskFullHandler, which each case sets and
 * then clears. A TgaEncoder on a full disk shows that a failed header makes every later call fail.
 */
#include "CodecTestSupport.h"

#include "imagelib/codecs/FormatEncoder.h"
#include "imagelib/codecs/TgaEncoder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace codectest;

namespace {

TEST(ChoosePixelFormatTest, PicksTheCheapestModelThenTheNearestDepth) {
    // Each case passes a list and its length, so a case can start inside a list: sevenFormats + 1
    // with count 6 leaves PF_GRAY_8 out, and the encoder must fall back to PF_GRAY_16.
    const PixelFormat threeFormats[] = {PF_GRAY_8, PF_BGR_24, PF_CMYK_32};
    const PixelFormat sevenFormats[] = {PF_GRAY_8,  PF_GRAY_16, PF_BGR_24, PF_RGB_24,
                                        PF_ARGB_32, PF_RGB_48,  PF_ARGB_64};
    const PixelFormat writerFormats[] = {PF_GRAY_8, PF_RGB_24, PF_RGB_32, PF_ARGB_32};
    struct Case {
        const char* name;
        const PixelFormat* list;
        int count;
        PixelFormat source;
        PixelFormat expected;
    };
    // In sevenFormats PF_BGR_24 comes before PF_RGB_24, so the tie case expects the earlier one.
    // The source 0 case expects the first entry of the list, because every entry costs the same.
    const Case cases[] = {
        {"RGB 32 to three", threeFormats, 3, PF_RGB_32, PF_BGR_24},
        {"tie broken by order", sevenFormats, 7, PF_RGB_32, PF_BGR_24},
        {"gray 16 keeps gray", threeFormats, 3, PF_GRAY_16, PF_GRAY_8},
        {"ARGB 64: BGR costs 2, CMYK 3", threeFormats, 3, PF_ARGB_64, PF_BGR_24},
        {"listed source wins", sevenFormats, 7, PF_RGB_48, PF_RGB_48},
        {"gray 8 among deeper grays", sevenFormats + 1, 6, PF_GRAY_8, PF_GRAY_16},
        {"paletted to a writer", writerFormats, 4, PF_PALETTE_8, PF_RGB_24},
        {"gray alpha to a writer", writerFormats, 4, PF_GRAY_ALPHA_8, PF_ARGB_32},
        {"5-5-5 to a writer", writerFormats, 4, PF_RGB_555, PF_RGB_24},
        {"CMYK to a writer", writerFormats, 4, PF_CMYK_32, PF_RGB_24},
        {"ARGB 64 to a writer", writerFormats, 4, PF_ARGB_64, PF_ARGB_32},
        {"invalid source costs the same everywhere", writerFormats, 4, 0, PF_GRAY_8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosePixelFormat(c.list, c.count, c.source), c.expected) << c.name;
    }
}

// An encoder that keeps what it is given, to watch the base class drive it.
class KeepingEncoder : public FormatEncoder {
public:
    // Offers only gray 8 and RGB 24, so the base class must convert any other source before
    // DoWriteLine sees it.
    int GetFormatCount() const override { return 2; }
    const PixelFormat* GetFormats() const override { return kFormats; }

    std::vector<std::vector<uint8_t>> rows;
    std::vector<bool> lastLineSeen;

protected:
    bool WriteHeader() override { return true; }
    // Stores each row as the base class hands it over after conversion, together with whether the
    // base class already counts it as the last row.
    bool DoWriteLine(const ImageLine& line) override {
        rows.emplace_back(line.GetData(), line.GetData() + line.GetByteCount());
        lastLineSeen.push_back(IsLastLine());
        return true;
    }

private:
    static constexpr PixelFormat kFormats[] = {PF_GRAY_8, PF_RGB_24};
};

// Builds a description at 72 dots per inch on both axes; only the size and format matter to these
// tests.
ImageInfo Description(uint32_t width, uint32_t height, PixelFormat format) {
    ImageInfo info;
    info.Set(width, height, format, 72.0, 72.0);
    return info;
}

TEST(FormatEncoderTest, ConvertsRowsAndStopsAfterTheLast) {
    DiskRecord disk;
    KeepingEncoder encoder;
    // PF_BGR_24 is not offered, so Begin picks PF_RGB_24 and every row is reordered on the way in.
    ASSERT_TRUE(encoder.Begin(NewRecordingFile(disk), Description(2, 3, PF_BGR_24)));
    EXPECT_EQ(encoder.GetChosenFormat(), PF_RGB_24);
    EXPECT_EQ(encoder.GetState(), CODEC_WORKING);
    std::vector<uint8_t> bgr = {1, 2, 3, 4, 5, 6}; // red first in memory
    ImageLine line(2, PF_BGR_24, bgr.data(), nullptr);
    for (int y = 0; y < 3; ++y) {
        EXPECT_TRUE(encoder.WriteLine(line));
    }
    // After as many rows as the height, the base class refuses more without calling DoWriteLine,
    // which the size check on rows confirms.
    EXPECT_FALSE(encoder.WriteLine(line)) << "a fourth row does not fit";
    ASSERT_EQ(encoder.rows.size(), 3u);
    const std::vector<uint8_t> rgb = {3, 2, 1, 6, 5, 4}; // blue first in memory
    EXPECT_EQ(encoder.rows[0], rgb);
    // IsLastLine is already true while the third of three rows is being written.
    EXPECT_EQ(encoder.lastLineSeen, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(encoder.End());
    EXPECT_EQ(encoder.GetState(), CODEC_FINISHED);
    EXPECT_TRUE(disk.closed);
    EXPECT_TRUE(encoder.End()) << "ending twice changes nothing";
}

TEST(FormatEncoderTest, EndingBeforeEveryRowIsWrittenIsNoFinishedFile) {
    DiskRecord disk;
    KeepingEncoder encoder;
    ASSERT_TRUE(encoder.Begin(NewRecordingFile(disk), Description(1, 2, PF_GRAY_8)));
    std::vector<uint8_t> gray = {5};
    ImageLine line(1, PF_GRAY_8, gray.data(), nullptr);
    EXPECT_TRUE(encoder.WriteLine(line));
    // Only one of two rows has been written, so End reports failure but still closes the file.
    EXPECT_FALSE(encoder.End());
    EXPECT_TRUE(disk.closed);
}

TEST(FormatEncoderTest, KeepsItsOwnCopyOfTheDescriptionWithExtras) {
    DiskRecord disk;
    KeepingEncoder encoder;
    ImageInfo info = Description(1, 1, PF_ARGB_32);
    const uint8_t profile[] = {1, 2, 3};
    info.SetIccProfile(profile, 3, IxaString("mine"));
    ASSERT_TRUE(encoder.Begin(NewRecordingFile(disk), info));
    // Freeing the caller's extras after Begin must not touch the encoder's own copy.
    info.FreeExtras();
    ASSERT_TRUE(encoder.GetImageInfo()->HasIccProfile());
    EXPECT_EQ(encoder.GetImageInfo()->GetIccSize(), 3);
    // The stored description carries the chosen format: PF_ARGB_32 is not offered, so it becomes
    // PF_RGB_24.
    EXPECT_EQ(encoder.GetImageInfo()->GetPixelFormat(), PF_RGB_24);
    encoder.End();
}

TEST(WriteWithRetryTest, AsksWhileTheDiskIsFull) {
    // These are static so the capture-free lambdas below can reach them; each case resets both
    // before use.
    static DiskRecord* disk = nullptr;
    static int questions = 0;
    struct Case {
        const char* name;
        DiskFullQuestion handler;
        bool written;
        int questions;
    };
    const Case cases[] = {
        {"yes twice, then room",
         [](const char*) {
             // Two questions: after the first answer the disk still has 4 bytes of room, and the
             // second answer makes room, so the 10 bytes fit only on the retry.
             if (++questions == 2) {
                 disk->spaceLeft = INT64_MAX;
             }
             return true;
         },
         true, 2},
        {"no",
         [](const char*) {
             ++questions;
             return false;
         },
         false, 1},
        {"no handler", nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiskRecord record;
        // Four bytes of room against ten bytes of data forces the disk-full path in every case.
        record.spaceLeft = 4;
        disk = &record;
        questions = 0;
        // The handler is global, so it is set for each case and reset to null below, before
        // another test can see it.
        DiskFullHandler = c.handler;
        KeepingEncoder encoder;
        encoder.Bind(NewRecordingFile(record));
        const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // With no handler the write fails at once and no question is counted.
        EXPECT_EQ(encoder.WriteWithRetry(data.data(), data.size()), c.written);
        EXPECT_EQ(questions, c.questions);
        if (c.written) {
            EXPECT_EQ(record.bytes, data) << "every byte written once";
        }
        encoder.CloseStream();
        DiskFullHandler = nullptr;
    }
}

TEST(FormatEncoderTest, AFailedHeaderLeavesTheEncoderFailed) {
    DiskRecord disk;
    // There is no room at all, so the TGA header write fails inside Begin.
    disk.spaceLeft = 0;
    TgaEncoder encoder;
    EXPECT_FALSE(encoder.Begin(NewRecordingFile(disk), Description(1, 1, PF_GRAY_8)));
    EXPECT_EQ(encoder.GetState(), CODEC_FAILED);
    std::vector<uint8_t> gray = {5};
    ImageLine line(1, PF_GRAY_8, gray.data(), nullptr);
    // Once in the failed state, WriteLine and End both refuse, yet the file is still closed.
    EXPECT_FALSE(encoder.WriteLine(line));
    EXPECT_FALSE(encoder.End());
    EXPECT_TRUE(disk.closed);
}

} // namespace
