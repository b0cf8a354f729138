/*
 * Tests the BMP encoder by writing small images into a recording file whose bytes and closed state
 * stay in a DiskRecord. It checks header fields at fixed offsets, row padding and the gray
 * palette, then reads the output back through the BMP decoder, or the registered codecs, to
 * compare pixels, format and resolution. Failure cases cover a disk that fills after the headers,
 * images whose byte counts overflow the size fields, and sides past 65500. Description builds the
 * ImageInfo, and WriteImage feeds rows in the bottom-up order the encoder reports.
 */
#include "CodecTestSupport.h"

#include "imagelib/PixelBytes.h"
#include "imagelib/codecs/BmpDecoder.h"
#include "imagelib/codecs/BmpEncoder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace codectest;

namespace {

ImageInfo Description(uint32_t width, uint32_t height, PixelFormat format, double dpi = 72.0) {
    ImageInfo info;
    info.Set(width, height, format, dpi, dpi);
    return info;
}

// Writes rows given top first, handing them over bottom row first as the encoder asks.
bool WriteImage(FormatEncoder& encoder, IxaFile* stream, const ImageInfo& info,
                const std::vector<std::vector<uint8_t>>& rowsTopFirst) {
    if (!encoder.Begin(stream, info)) {
        return false;
    }
    EXPECT_TRUE(encoder.IsBottomUp());
    // Post-decrement in the test walks from the last index down to 0 without unsigned wrap-around;
    // with two rows it visits 1, then 0.
    for (size_t i = rowsTopFirst.size(); i-- > 0;) {
        // The source rows are const, so a copy gives ImageLine a non-const data pointer.
        std::vector<uint8_t> row = rowsTopFirst[i];
        ImageLine line(static_cast<int>(info.GetWidth()), info.GetPixelFormat(), row.data(),
                       nullptr);
        if (!encoder.WriteLine(line)) {
            return false;
        }
    }
    return encoder.End();
}

TEST(BmpEncoderTest, WritesPaddedBottomUpRowsAndExactSizes) {
    DiskRecord disk;
    BmpEncoder encoder;
    const std::vector<std::vector<uint8_t>> rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                    {11, 12, 13, 14, 15, 16, 17, 18, 19}};
    ASSERT_TRUE(
        WriteImage(encoder, NewRecordingFile(disk), Description(3, 2, PF_RGB_24, 300), rows));
    EXPECT_TRUE(disk.closed);
    const std::vector<uint8_t>& f = disk.bytes;
    // Three RGB pixels take 9 bytes, rounded up to a multiple of 4 to give 12 per row; the header
    // is a 14-byte file header plus a 40-byte info header.
    ASSERT_EQ(f.size(), 54u + 2 * 12);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(LoadLE32(&f[2]), f.size());
    EXPECT_EQ(LoadLE32(&f[10]), 54u);
    EXPECT_EQ(LoadLE32(&f[14]), 40u);
    EXPECT_EQ(LoadLE32(&f[18]), 3u);
    EXPECT_EQ(LoadLE32(&f[22]), 2u);
    EXPECT_EQ(LoadLE16(&f[26]), 1u);
    EXPECT_EQ(LoadLE16(&f[28]), 24u);
    EXPECT_EQ(LoadLE32(&f[30]), 0u);
    // The image data size is 2 rows of 12 bytes, padding included.
    EXPECT_EQ(LoadLE32(&f[34]), 24u);
    EXPECT_EQ(LoadLE32(&f[38]), 11811u); // 300 dpi x 100 / 2.54 + 0.5
    EXPECT_EQ(LoadLE32(&f[42]), 11811u);
    EXPECT_EQ(LoadLE32(&f[46]), 0u);
    // Stored rows start at the bottom, so the first 12 bytes are the second given row plus three
    // zero pad bytes.
    const std::vector<uint8_t> firstStored(f.begin() + 54, f.begin() + 66);
    const std::vector<uint8_t> bottomPadded = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    EXPECT_EQ(firstStored, bottomPadded);
}

TEST(BmpEncoderTest, GrayImagesGetAGrayPalette) {
    DiskRecord disk;
    BmpEncoder encoder;
    ASSERT_TRUE(
        WriteImage(encoder, NewRecordingFile(disk), Description(2, 1, PF_GRAY_8), {{7, 200}}));
    const std::vector<uint8_t>& f = disk.bytes;
    // A 256-entry palette of 4 bytes each follows the header, and the 2-byte gray row is padded to
    // 4.
    ASSERT_EQ(f.size(), 54u + 1024 + 4);
    // Pixel data starts after the palette: 54 + 1024 = 1078.
    EXPECT_EQ(LoadLE32(&f[10]), 1078u);
    EXPECT_EQ(LoadLE16(&f[28]), 8u);
    EXPECT_EQ(LoadLE32(&f[46]), 256u);
    for (int i : {0, 5, 255}) {
        // Each palette entry is blue, green, red, reserved, so gray level i repeats i three times
        // with a zero last.
        const uint8_t* entry = &f[54 + 4 * i];
        EXPECT_EQ(entry[0], i);
        EXPECT_EQ(entry[1], i);
        EXPECT_EQ(entry[2], i);
        EXPECT_EQ(entry[3], 0);
    }
    // 72 x 100 / 2.54 = 2834.6, which rounds to 2835 pixels per metre.
    EXPECT_EQ(LoadLE32(&f[38]), 2835u); // 72 dpi
}

TEST(BmpEncoderTest, WrittenFilesReadBackIdentically) {
    struct Case {
        PixelFormat format;
        std::vector<std::vector<uint8_t>> rows; // 2 pixels, 3 rows
    };
    const Case cases[] = {
        {PF_GRAY_8, {{0, 255}, {17, 34}, {99, 100}}},
        {PF_RGB_24, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18}}},
        {PF_RGB_32,
         {{1, 2, 3, 0, 4, 5, 6, 0}, {7, 8, 9, 0, 10, 11, 12, 0}, {1, 1, 1, 0, 2, 2, 2, 0}}},
        {PF_ARGB_32,
         {{1, 2, 3, 0, 4, 5, 6, 255}, {7, 8, 9, 128, 10, 11, 12, 1}, {1, 1, 1, 7, 2, 2, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetPixelFormatDisplayName(c.format));
        // The encoder closes the stream it is given, so the bytes are kept by the record.
        DiskRecord disk;
        BmpEncoder encoder;
        ASSERT_TRUE(
            WriteImage(encoder, NewRecordingFile(disk), Description(2, 3, c.format, 150), c.rows));
        IxaFilePtr written = MemFileWith(disk.bytes);
        BmpDecoder decoder;
        decoder.Bind(written.get());
        std::vector<uint8_t> rows;
        ASSERT_TRUE(DecodeNative(decoder, rows));
        std::vector<uint8_t> expected;
        for (const auto& row : c.rows) {
            expected.insert(expected.end(), row.begin(), row.end());
        }
        // The decoder returns rows top first, so matching the concatenated input shows the
        // bottom-up storage was reversed on read.
        EXPECT_EQ(rows, expected);
    }
}

TEST(BmpEncoderTest, ReadBackKeepsFormatAndResolution) {
    for (PixelFormat format : {PF_GRAY_8, PF_RGB_24, PF_ARGB_32}) {
        DiskRecord disk;
        BmpEncoder encoder;
        std::vector<uint8_t> row(8, 0x80);
        ASSERT_TRUE(
            WriteImage(encoder, NewRecordingFile(disk), Description(2, 1, format, 300), {row}));
        // Codecs are registered so ReadImageInfo can find the reader from the "bmp" hint, and they
        // are unregistered at the end of each pass.
        RegisterAllCodecs();
        IxaFilePtr written = MemFileWith(disk.bytes);
        ImageInfo info;
        ASSERT_TRUE(ReadImageInfo(written.get(), info, HEADER_DESCRIPTION, "bmp"));
        EXPECT_EQ(info.GetPixelFormat(), format);
        EXPECT_EQ(info.GetResolutionX(), 300.0);
        EXPECT_EQ(info.GetResolutionY(), 300.0);
        UnregisterFormatCodecs();
    }
}

TEST(BmpEncoderTest, FailedWriteEndsTheEncoderWithoutAskingAgain) {
    // The counter is static so a captureless lambda can reach it and still be stored as the
    // handler.
    static int questions = 0;
    questions = 0;
    DiskFullHandler = [](const char*) {
        ++questions;
        return false;
    };
    DiskRecord disk;
    // 54 header bytes plus 6 of the 12-byte padded row give 60.
    disk.spaceLeft = 60; // the headers and half a row
    BmpEncoder encoder;
    ASSERT_TRUE(encoder.Begin(NewRecordingFile(disk), Description(3, 3, PF_RGB_24)));
    std::vector<uint8_t> row(9, 1);
    ImageLine line(3, PF_RGB_24, row.data(), nullptr);
    LastCodecMessage.Assign("");
    EXPECT_FALSE(encoder.WriteLine(line));
    EXPECT_STREQ(LastCodecMessage.GetText(), "File write error");
    // The handler is asked once; its false answer fails the encoder, and later calls return false
    // without asking again.
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(encoder.GetState(), CODEC_FAILED);
    EXPECT_TRUE(disk.closed);
    EXPECT_FALSE(encoder.WriteLine(line));
    EXPECT_FALSE(encoder.WriteLine(line));
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(encoder.End());
    DiskFullHandler = nullptr;
}

TEST(BmpEncoderTest, ImagesTooLargeForTheSizeFieldsAreRefused) {
    DiskRecord disk;
    BmpEncoder encoder;
    LastCodecMessage.Assign("");
    // Each row is 210000 bytes, and 70000 rows make 14.7e9 bytes, beyond a 32-bit size field.
    EXPECT_FALSE(encoder.Begin(NewRecordingFile(disk), Description(70000, 70000, PF_RGB_24)));
    EXPECT_STREQ(LastCodecMessage.GetText(), "Image is too large for image format");
    EXPECT_FALSE(encoder.End());
    EXPECT_TRUE(disk.closed);
    EXPECT_TRUE(disk.bytes.empty());
}

TEST(BmpEncoderTest, AcceptsSidesBeyond65500) {
    DiskRecord disk;
    BmpEncoder encoder;
    EXPECT_TRUE(encoder.SupportsLargeImages());
    // A 65501 x 1 gray image is small in bytes, so only the side length is under test.
    EXPECT_TRUE(encoder.Begin(NewRecordingFile(disk), Description(65501, 1, PF_GRAY_8)));
    encoder.End();
}

} // namespace
