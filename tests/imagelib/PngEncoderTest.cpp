/*
 * Tests the PNG encoder by encoding rows held in memory to bytes and reading the result back two
 * ways: with a reference libpng reader that reports chunks, header fields and raw file rows, and
 * with the library's own decoder. The tests cover colour type and bit depth per pixel format, row
 * byte order, pHYs resolution, how the compression setting reaches zlib, where and whether iCCP is
 * written, a full disk, very wide images and unfinished images. The global PngCompressionLevel is
 * reset around every test so one case's setting cannot leak into another.
 */
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"
#include "JpegPngReference.h"

#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/SaveFormatSettings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <png.h>

namespace {

// The file's rows for rows in memory: colours from B, G, R (A) order to R, G, B (A)
// unless the format already holds R, G, B; 16-bit samples big-endian.
std::vector<uint8_t> ExpectedFileRows(PixelFormat format, const std::vector<uint8_t>& memory) {
    // The number of bytes per sample comes from the format's bits per channel: 1 for 8-bit formats
    // and 2 for 16-bit formats.
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    const size_t sampleBytes = static_cast<size_t>(info.bitsPerChannel / 8);
    const size_t channels = static_cast<size_t>(info.channels);
    const bool reversed =
        format == PF_RGB_24 || format == PF_RGB_48 || format == PF_ARGB_32 || format == PF_ARGB_64;
    std::vector<uint8_t> file(memory.size());
    // The pixel count is the buffer size divided by the bytes per pixel. A 7-pixel RGB_48 row of
    // 42 bytes, for example, holds 42 / (2 * 3) = 7 pixels.
    for (size_t pixel = 0; pixel < memory.size() / (sampleBytes * channels); ++pixel) {
        for (size_t c = 0; c < channels; ++c) {
            // For the four listed formats, file channels 0 to 2 take memory channels 2 to 0, and a
            // fourth channel keeps its place. Every other format copies channels in order.
            const size_t from = reversed && c < 3 ? 2 - c : c;
            for (size_t b = 0; b < sampleBytes; ++b) {
                // The bytes inside each sample are taken in reverse. For a 16-bit sample, memory
                // bytes {lo, hi} become file bytes {hi, lo}. With 1-byte samples this is a plain
                // copy.
                file[(pixel * channels + c) * sampleBytes + b] =
                    memory[(pixel * channels + from) * sampleBytes + (sampleBytes - 1 - b)];
            }
        }
    }
    return file;
}

// PngCompressionLevel is shared global state that every encode reads, so both SetUp and TearDown
// restore the default.
class PngEncoderTest : public CodecTest {
protected:
    void SetUp() override {
        CodecTest::SetUp();
        PngCompressionLevel = kDefaultPngCompressionLevel;
    }
    void TearDown() override {
        PngCompressionLevel = kDefaultPngCompressionLevel;
        CodecTest::TearDown();
    }
};

// Each case is a 7 x 5 image filled with a pattern seeded by the format value. The test checks the
// header the reference reader sees, that the raw file rows match ExpectedFileRows, and that
// decoding into the same format gives back the exact input bytes.
TEST_F(PngEncoderTest, EveryFormatItWritesComesBackIdentical) {
    struct Case {
        PixelFormat format;
        int colorType;
        int bitDepth;
    };
    const Case cases[] = {
        {PF_GRAY_8, PNG_COLOR_TYPE_GRAY, 8},        {PF_GRAY_16, PNG_COLOR_TYPE_GRAY, 16},
        {PF_BGR_24, PNG_COLOR_TYPE_RGB, 8},         {PF_RGB_24, PNG_COLOR_TYPE_RGB, 8},
        {PF_ARGB_32, PNG_COLOR_TYPE_RGB_ALPHA, 8},  {PF_RGB_48, PNG_COLOR_TYPE_RGB, 16},
        {PF_ARGB_64, PNG_COLOR_TYPE_RGB_ALPHA, 16},
    };
    for (const Case& c : cases) {
        const ImageInfo info = MakeInfo(7, 5, c.format);
        const std::vector<uint8_t> rows =
            reference::PatternBytes(info.GetBytesPerLine() * 5, static_cast<uint32_t>(c.format));
        const EncodeResult written = EncodeToBytes("png", info, rows);
        ASSERT_TRUE(written.ended) << c.format;

        reference::PngContent content;
        ASSERT_TRUE(reference::ReadPng(written.bytes, content)) << c.format;
        EXPECT_EQ(content.colorType, c.colorType) << c.format;
        EXPECT_EQ(content.bitDepth, c.bitDepth) << c.format;
        EXPECT_EQ(content.interlace, PNG_INTERLACE_NONE) << c.format;
        EXPECT_EQ(content.rows, ExpectedFileRows(c.format, rows)) << c.format;

        const DecodedImage back = DecodeImageBytes(written.bytes, "png", c.format);
        ASSERT_TRUE(back.allRows) << c.format;
        EXPECT_EQ(back.rows, rows) << c.format;
    }
}

// These formats have no PNG layout of their own. Only the stored colour type and bit depth are
// checked, not the pixel values, so a constant fill of 9 is enough.
TEST_F(PngEncoderTest, OtherFormatsAreStoredInTheNearestOne) {
    struct Case {
        PixelFormat source;
        int colorType;
        int bitDepth;
    };
    const Case cases[] = {
        {PF_RGB_32, PNG_COLOR_TYPE_RGB, 8},
        {PF_GRAY_ALPHA_8, PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {PF_CMYK_32, PNG_COLOR_TYPE_RGB, 8},
        {PF_BGR_48, PNG_COLOR_TYPE_RGB, 16},
    };
    for (const Case& c : cases) {
        const ImageInfo info = MakeInfo(4, 2, c.source);
        const EncodeResult written = EncodeToBytes(
            "png", info, std::vector<uint8_t>(static_cast<size_t>(info.GetBytesPerLine()) * 2, 9));
        ASSERT_TRUE(written.ended) << c.source;
        reference::PngContent content;
        ASSERT_TRUE(reference::ReadPng(written.bytes, content)) << c.source;
        EXPECT_EQ(content.colorType, c.colorType) << c.source;
        EXPECT_EQ(content.bitDepth, c.bitDepth) << c.source;
    }
}

// Worked example: 96 dpi gives 9600 / 2.54 = 3779.53, plus 0.5 is 3780.03, so 3780; 150 dpi gives
// 5905.51 + 0.5, so 5906. Fractional dpi such as 0.5 gives 19.69 + 0.5, so 20.
TEST_F(PngEncoderTest, ResolutionIsStoredInPixelsPerMetre) {
    struct Case {
        double dpiX;
        double dpiY;
        uint32_t x; // dpi x 100 / 2.54 + 0.5, truncated
        uint32_t y;
    };
    const Case cases[] = {
        {72, 72, 2835, 2835},
        {300, 300, 11811, 11811},
        {96, 150, 3780, 5906},
        {0.5, 1, 20, 39},
    };
    for (const Case& c : cases) {
        const EncodeResult written =
            EncodeToBytes("png", MakeInfo(2, 2, PF_GRAY_8, c.dpiX, c.dpiY), {1, 2, 3, 4});
        reference::PngContent content;
        ASSERT_TRUE(reference::ReadPng(written.bytes, content)) << c.dpiX;
        ASSERT_TRUE(content.physical) << c.dpiX;
        EXPECT_EQ(content.physUnit, PNG_RESOLUTION_METER) << c.dpiX;
        EXPECT_EQ(content.physX, c.x) << c.dpiX;
        EXPECT_EQ(content.physY, c.y) << c.dpiX;
    }
}

// Settings 12 and -1 must give byte-for-byte the same file as level 1. Level 0 falls in the same
// header class as level 1 yet must give different bytes.
TEST_F(PngEncoderTest, CompressionLevelOutsideZeroToNineIsOne) {
    // The zlib header of the image data names the level's class: 0 for levels 0
    // and 1, 1 for 2 to 5, 2 for 6, 3 for 7 to 9.
    struct Case {
        int setting;
        int levelClass;
        bool sameAsLevelOne;
    };
    const Case cases[] = {{1, 0, true},  {12, 0, true}, {-1, 0, true}, {0, 0, false},
                          {3, 1, false}, {6, 2, false}, {9, 3, false}};
    const ImageInfo info = MakeInfo(64, 64, PF_BGR_24);
    std::vector<uint8_t> rows(64 * 64 * 3);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Each byte is its pixel's column (pixel index mod 64, since rows are 64 wide) plus 40 per
        // channel. Every row is therefore identical, the highest value is 63 + 80 = 143, and the
        // data compresses well enough for the levels to differ.
        rows[i] = static_cast<uint8_t>((i / 3) % 64 + (i % 3) * 40);
    }
    // The level-1 reference is encoded before the loop so that every case can be compared against
    // the same bytes.
    PngCompressionLevel = 1;
    const std::vector<uint8_t> levelOne = EncodeToBytes("png", info, rows).bytes;
    for (const Case& c : cases) {
        PngCompressionLevel = c.setting;
        const EncodeResult written = EncodeToBytes("png", info, rows);
        reference::PngContent content;
        ASSERT_TRUE(reference::ReadPng(written.bytes, content)) << c.setting;
        EXPECT_EQ(content.zlibLevelField, c.levelClass) << c.setting;
        EXPECT_EQ(written.bytes == levelOne, c.sameAsLevelOne) << c.setting;
    }
}

TEST_F(PngEncoderTest, TheIccProfileIsWrittenBeforeTheImageData) {
    ImageInfo info = MakeInfo(3, 3, PF_BGR_24);
    const std::vector<uint8_t> profile = reference::SampleRgbProfile();
    ASSERT_TRUE(info.SetIccProfile(profile.data(), static_cast<int>(profile.size()), "Camera RGB"));
    const EncodeResult written = EncodeToBytes("png", info, std::vector<uint8_t>(27, 60));
    ASSERT_TRUE(written.ended);
    reference::PngContent content;
    ASSERT_TRUE(reference::ReadPng(written.bytes, content));
    ASSERT_TRUE(content.hasIcc);
    // The encoder works on its own copy of the description, which names the profile anew.
    EXPECT_EQ(content.iccName, "ICC Profile");
    EXPECT_EQ(content.icc, profile);
    // Chunk order is compared by position in the list of chunk names the reference reader
    // collected.
    const auto at = std::find(content.chunks.begin(), content.chunks.end(), "iCCP");
    EXPECT_LT(at - content.chunks.begin(),
              std::find(content.chunks.begin(), content.chunks.end(), "IDAT") -
                  content.chunks.begin());
}

// Two profiles are expected to be dropped: one that is not a profile at all, and an RGB profile
// attached to a gray image. Either way the encode still ends, libpng prints nothing to stderr, no
// iCCP chunk is written, and the problem is reported as a warning, never as an error.
TEST_F(PngEncoderTest, AProfileTheLibraryRefusesIsLeftOutWithAWarning) {
    struct Case {
        const char* what;
        PixelFormat format;
        std::vector<uint8_t> profile;
    };
    const Case cases[] = {
        {"not a profile at all", PF_BGR_24, reference::PatternBytes(300, 8)},
        {"an RGB profile on a gray image", PF_GRAY_8, reference::SampleRgbProfile()},
    };
    for (const Case& c : cases) {
        codectest::ReportCounter::Install();
        ImageInfo info = MakeInfo(3, 3, c.format);
        ASSERT_TRUE(
            info.SetIccProfile(c.profile.data(), static_cast<int>(c.profile.size()), "Profile"));
        testing::internal::CaptureStderr();
        const EncodeResult written = EncodeToBytes(
            "png", info, std::vector<uint8_t>(static_cast<size_t>(info.GetBytesPerLine()) * 3, 5));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        ASSERT_TRUE(written.ended) << c.what;
        reference::PngContent content;
        ASSERT_TRUE(reference::ReadPng(written.bytes, content)) << c.what;
        EXPECT_FALSE(content.hasIcc) << c.what;
        EXPECT_GT(codectest::ReportCounter::warnings, 0) << c.what;
        EXPECT_EQ(codectest::ReportCounter::errors, 0) << c.what;
    }
}

// Only 40 bytes of space are given, so some write of a 32 x 32 image must fail. The loop stops at
// the first WriteLine that returns false. End must then also fail, leave the disk-full message,
// count an error and still close the file.
TEST_F(PngEncoderTest, AFullDiskFailsWithTheDiskFullMessage) {
    codectest::DiskRecord record;
    record.spaceLeft = 40;
    std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder("png");
    const ImageInfo info = MakeInfo(32, 32, PF_BGR_24);
    const std::vector<uint8_t> rows = reference::PatternBytes(32 * 32 * 3, 2);
    bool written = encoder->Begin(codectest::NewRecordingFile(record), info);
    for (int y = 0; y < 32 && written; ++y) {
        // y * 96 is the byte offset of row y: 32 pixels of 3 bytes each.
        ImageLine line(32, PF_BGR_24, const_cast<uint8_t*>(rows.data()) + y * 96, nullptr);
        written = encoder->WriteLine(line);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(encoder->End());
    EXPECT_STREQ(LastCodecMessage.GetText(), "File write error (disk full?)");
    EXPECT_GE(codectest::ReportCounter::errors, 1);
    EXPECT_TRUE(record.closed);
}

// The image is 1,000,001 pixels wide and 2 rows high in 8-bit gray, so it takes 2,000,002 bytes,
// and the raw rows read back must equal the input.
TEST_F(PngEncoderTest, AMillionAndOnePixelsWideIsWritten) {
    EXPECT_TRUE(FormatSupportsLargeImages("png"));
    const ImageInfo info = MakeInfo(1000001, 2, PF_GRAY_8);
    const std::vector<uint8_t> rows = reference::PatternBytes(2000002, 6);
    const EncodeResult written = EncodeToBytes("png", info, rows);
    ASSERT_TRUE(written.ended);
    reference::PngContent content;
    ASSERT_TRUE(reference::ReadPng(written.bytes, content));
    EXPECT_EQ(content.width, 1000001u);
    EXPECT_EQ(content.rows, rows);
}

// Only one of the four declared rows is written before End, so End must report failure, yet the
// output file is still closed.
TEST_F(PngEncoderTest, AnUnfinishedImageIsNotAFinishedFile) {
    codectest::DiskRecord record;
    std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder("png");
    ASSERT_TRUE(encoder->Begin(codectest::NewRecordingFile(record), MakeInfo(4, 4, PF_GRAY_8)));
    ImageLine line(4, PF_GRAY_8, nullptr, nullptr);
    ASSERT_TRUE(encoder->WriteLine(line));
    EXPECT_FALSE(encoder->End());
    EXPECT_TRUE(record.closed);
}

} // namespace
