/*
 * Tests for the TGA encoder, which write small images through a recording stream into a
 * DiskRecord. The tests then check the bytes against the 18-byte header layout, read them back
 * with TgaDecoder, or check that the encoder refuses the image. WriteImage drives the encoder in
 * the order it needs: Begin, then one WriteLine per row with the top row first, then End.
 * DiskRecord is the state the encoder and the tests share. It collects the written bytes, can
 * limit the space left, and records whether the stream was closed, which the tests check even
 * after a call has failed.
 */
#include "CodecTestSupport.h"

#include "imagelib/PixelBytes.h"
#include "imagelib/codecs/TgaDecoder.h"
#include "imagelib/codecs/TgaEncoder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace codectest;

namespace {

// Every test image uses 72 dpi in both directions, so only its size and pixel format vary between
// cases.
ImageInfo Description(uint32_t width, uint32_t height, PixelFormat format) {
    ImageInfo info;
    info.Set(width, height, format, 72.0, 72.0);
    return info;
}

// Stops at the first failing call and returns false, so End is not called here when Begin or a
// line fails. Each row must already be laid out in the pixel format of info, width pixels long.
bool WriteImage(IxaFile* stream, const ImageInfo& info,
                const std::vector<std::vector<uint8_t>>& rowsTopFirst) {
    TgaEncoder encoder;
    if (!encoder.Begin(stream, info)) {
        return false;
    }
    // Rows are handed over top first, so the encoder must not ask for bottom-up order.
    EXPECT_FALSE(encoder.IsBottomUp());
    for (const auto& row : rowsTopFirst) {
        // The input row is const, so it is copied into a local buffer that the ImageLine can point
        // at.
        std::vector<uint8_t> bytes = row;
        ImageLine line(static_cast<int>(info.GetWidth()), info.GetPixelFormat(), bytes.data(),
                       nullptr);
        if (!encoder.WriteLine(line)) {
            return false;
        }
    }
    return encoder.End();
}

TEST(TgaEncoderTest, HeaderDescribesTheChosenFormat) {
    struct Case {
        PixelFormat format;
        uint8_t imageType;
        uint8_t depth;
        uint8_t descriptor;
    };
    // Type 3 is uncompressed gray and type 2 uncompressed true colour. Descriptor bit 0x20 marks
    // rows stored top first. Its low four bits count alpha bits, which is 8 only for ARGB, giving
    // 0x28.
    const Case cases[] = {{PF_GRAY_8, 3, 8, 0x20},
                          {PF_RGB_24, 2, 24, 0x20},
                          {PF_RGB_32, 2, 32, 0x20},
                          {PF_ARGB_32, 2, 32, 0x28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(GetPixelFormatDisplayName(c.format));
        DiskRecord disk;
        // Depth is in bits, so 24 gives 3 bytes per pixel, and a 3-pixel row of RGB_24 is 9 bytes.
        const int bytesPerPixel = c.depth / 8;
        // The top row is all 1 and the bottom row all 2, so the first pixel byte and the last byte
        // of the file show which row was written first.
        std::vector<uint8_t> top(static_cast<size_t>(3 * bytesPerPixel), 1);
        std::vector<uint8_t> bottom(static_cast<size_t>(3 * bytesPerPixel), 2);
        ASSERT_TRUE(WriteImage(NewRecordingFile(disk), Description(3, 2, c.format), {top, bottom}));
        const std::vector<uint8_t>& f = disk.bytes;
        // The header is followed by the raw rows with no padding or footer: for RGB_24 that is 18
        // + 2 * 9 = 36 bytes.
        ASSERT_EQ(f.size(), 18u + 2 * top.size());
        const std::vector<uint8_t> zeros(2, 0);
        EXPECT_EQ(f[0], 0);
        EXPECT_EQ(f[1], 0);
        EXPECT_EQ(f[2], c.imageType);
        // Bytes 3 to 11, the colour map description and the image origin, stay zero for every
        // format.
        for (int i = 3; i < 12; ++i) {
            EXPECT_EQ(f[i], 0) << "byte " << i;
        }
        // Width and height are little-endian 16-bit values at offsets 12 and 14.
        EXPECT_EQ(LoadLE16(&f[12]), 3u);
        EXPECT_EQ(LoadLE16(&f[14]), 2u);
        EXPECT_EQ(f[16], c.depth);
        EXPECT_EQ(f[17], c.descriptor);
        EXPECT_EQ(f[18], 1) << "the top row comes first";
        EXPECT_EQ(f.back(), 2);
    }
}

TEST(TgaEncoderTest, WrittenFilesReadBackIdentically) {
    struct Case {
        PixelFormat format;
        std::vector<std::vector<uint8_t>> rows; // 2 pixels, 2 rows
    };
    // The 32-bit cases carry a fourth byte in every pixel, and the read-back must return it
    // unchanged for RGB_32 as well as ARGB_32.
    const Case cases[] = {
        {PF_GRAY_8, {{0, 255}, {17, 34}}},
        {PF_RGB_24, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}},
        {PF_RGB_32, {{1, 2, 3, 0, 4, 5, 6, 0}, {7, 8, 9, 0, 10, 11, 12, 0}}},
        {PF_ARGB_32, {{1, 2, 3, 0, 4, 5, 6, 255}, {7, 8, 9, 128, 10, 11, 12, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetPixelFormatDisplayName(c.format));
        DiskRecord disk;
        ASSERT_TRUE(WriteImage(NewRecordingFile(disk), Description(2, 2, c.format), c.rows));
        IxaFilePtr written = MemFileWith(disk.bytes);
        TgaDecoder decoder;
        decoder.Bind(written.get());
        std::vector<uint8_t> rows;
        // DecodeNative appends rows top first in the native format, so the expected bytes are the
        // input rows concatenated.
        ASSERT_TRUE(DecodeNative(decoder, rows));
        std::vector<uint8_t> expected;
        for (const auto& row : c.rows) {
            expected.insert(expected.end(), row.begin(), row.end());
        }
        EXPECT_EQ(rows, expected);
    }
}

TEST(TgaEncoderTest, SidesAreLimitedTo65500) {
    struct Case {
        uint32_t width, height;
        bool accepted;
    };
    // The limit applies to each side separately: 65500 is accepted as width or height, 65501 is
    // refused.
    const Case cases[] = {{65500, 1, true}, {1, 65500, true}, {65501, 1, false}, {1, 65501, false}};
    for (const Case& c : cases) {
        DiskRecord disk;
        TgaEncoder encoder;
        LastCodecMessage.Assign("");
        EXPECT_EQ(encoder.Begin(NewRecordingFile(disk), Description(c.width, c.height, PF_GRAY_8)),
                  c.accepted);
        if (!c.accepted) {
            EXPECT_STREQ(LastCodecMessage.GetText(), "Image is too large for image format");
            EXPECT_TRUE(disk.closed) << "a refused size closes the stream";
            EXPECT_TRUE(disk.bytes.empty());
        }
        // End is still called after a refused Begin and must leave the stream closed in both
        // outcomes.
        encoder.End();
        EXPECT_TRUE(disk.closed);
    }
}

TEST(TgaEncoderTest, AFailedWriteIsReported) {
    DiskRecord disk;
    // Ten bytes of room are fewer than the 18-byte header, so the failure already happens inside
    // Begin.
    disk.spaceLeft = 10;
    TgaEncoder encoder;
    LastCodecMessage.Assign("");
    EXPECT_FALSE(encoder.Begin(NewRecordingFile(disk), Description(2, 2, PF_RGB_24)));
    EXPECT_STREQ(LastCodecMessage.GetText(), "File write error");
    // After a failed Begin, End reports failure as well, but the stream still ends up closed.
    EXPECT_FALSE(encoder.End());
    EXPECT_TRUE(disk.closed);
}

} // namespace
