/*
 * Tests shared decoder behaviour through BmpDecoder and GifDecoder on images built byte by byte.
 * It covers the state moving from bound to working to finished or failed, palette and RGB rows
 * converted into the line's format, cleanup after a failed Begin, and reporting that can be
 * switched off.
 */
#include "CodecTestSupport.h"

#include "imagelib/codecs/BmpDecoder.h"
#include "imagelib/codecs/GifDecoder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace codectest;

namespace {

// A 2 x 2 bitmap with 4-bit indices into a palette of red, green and blue.
std::vector<uint8_t> PalettedBmp() {
    // Layout: a 14-byte file header, a 40-byte info header, three 4-byte palette entries, and two
    // 4-byte rows, each holding its two 4-bit pixels plus padding. That gives a size of 74 with
    // the pixels at 66.
    ByteWriter file;
    file.Text("BM").U32(14 + 40 + 12 + 8).U32(0).U32(14 + 40 + 12);
    // Width 2 and a positive height of 2, so rows are stored bottom first; 1 plane, 4 bits, no
    // compression, 8 bytes of pixels, 3 colours used.
    file.U32(40).U32(2).U32(2).U16(1).U16(4).U32(0).U32(8).U32(0).U32(0).U32(3).U32(0);
    file.Bytes({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0});
    file.Bytes({0x12, 0, 0, 0, 0x00, 0, 0, 0}); // bottom row: green, blue; top row: red, red
    return file.Get();
}

// The first line read is the top row, which is stored last in the file; after both rows, ReadLine
// fails and leaves the buffer as it was, and End clears the image info.
TEST(FormatDecoderTest, ReadLineConvertsThroughThePalette) {
    IxaFilePtr file = MemFileWith(PalettedBmp());
    BmpDecoder decoder;
    decoder.Bind(file.get());
    EXPECT_EQ(decoder.GetState(), CODEC_BOUND);
    ASSERT_TRUE(decoder.Begin());
    EXPECT_EQ(decoder.GetState(), CODEC_WORKING);
    EXPECT_EQ(decoder.GetImageInfo()->GetPixelFormat(), PF_PALETTE_4);
    std::vector<uint8_t> bytes(6, 0xEE);
    ImageLine line(2, PF_RGB_24, bytes.data(), nullptr);
    ASSERT_TRUE(decoder.ReadLine(line));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 255, 0, 0, 255}));
    ASSERT_TRUE(decoder.ReadLine(line));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 255, 0, 255, 0, 0}));
    bytes.assign(6, 0xEE);
    EXPECT_FALSE(decoder.ReadLine(line)) << "after the last row";
    EXPECT_EQ(bytes, std::vector<uint8_t>(6, 0xEE)) << "the line is left untouched";
    decoder.End();
    EXPECT_EQ(decoder.GetState(), CODEC_FINISHED);
    EXPECT_EQ(decoder.GetImageInfo(), nullptr);
}

TEST(FormatDecoderTest, RgbRowsAreSwappedIntoBgr) {
    ByteWriter gif;
    gif.Text("GIF89a").U16(2).U16(1).U8(0x80).U8(0).U8(0).Bytes({10, 20, 30, 40, 50, 60});
    // Code size 2: clear 4, literal 0, literal 1, end 5, three bits each.
    gif.U8(0x2C).U16(0).U16(0).U16(2).U16(1).U8(0).U8(2);
    // Inside one 2-byte sub-block the codes take bits 0 to 2, 3 to 5, 6 to 8 and 9 to 11, so end
    // code 5 appears as 5 << 1 in the second byte; a zero terminator and the trailer 0x3B follow.
    gif.Bytes({2, 0x04 | (0 << 3) | (1 << 6), (5 << 1), 0}).U8(0x3B);
    IxaFilePtr file = MemFileWith(gif.Get());
    GifDecoder decoder;
    decoder.Bind(file.get());
    ASSERT_TRUE(decoder.Begin());
    std::vector<uint8_t> bytes(6, 0);
    ImageLine line(2, PF_BGR_24, bytes.data(), nullptr);
    ASSERT_TRUE(decoder.ReadLine(line));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));
    decoder.End();
}

// Three bytes cannot hold a BMP header, so Begin fails, the state becomes CODEC_FAILED with no
// image info, and ReadLine refuses.
TEST(FormatDecoderTest, AFailedBeginEndsTheDecoder) {
    IxaFilePtr file = MemFileWith({'B', 'M', 0});
    std::unique_ptr<FormatDecoder> decoder = std::make_unique<BmpDecoder>();
    decoder->Bind(file.get());
    EXPECT_FALSE(decoder->Begin());
    EXPECT_EQ(decoder->GetState(), CODEC_FAILED);
    EXPECT_EQ(decoder->GetImageInfo(), nullptr);
    std::vector<uint8_t> bytes(3, 0);
    ImageLine line(1, PF_RGB_24, bytes.data(), nullptr);
    EXPECT_FALSE(decoder->ReadLine(line));
    // DeleteFormatDecoder resets the pointer, and the second call, made on the null pointer, is
    // expected to do nothing.
    DeleteFormatDecoder(decoder);
    EXPECT_EQ(decoder, nullptr);
    DeleteFormatDecoder(decoder);
}

// SetReporting returns the previous setting, which starts on; while it is off, Report reaches
// neither the hooks nor LastCodecMessage, yet it still returns false for an error and true for a
// warning.
TEST(FormatDecoderTest, ReportingOffKeepsTheHooksQuiet) {
    ReportCounter::Install();
    BmpDecoder decoder;
    LastCodecMessage.Assign("before");
    EXPECT_TRUE(decoder.SetReporting(false));
    EXPECT_FALSE(decoder.Report(CODEC_MESSAGE_ERROR, "quiet"));
    EXPECT_TRUE(decoder.Report(CODEC_MESSAGE_WARNING, "quiet"));
    EXPECT_FALSE(decoder.SetReporting(true));
    EXPECT_EQ(ReportCounter::errors + ReportCounter::warnings, 0);
    EXPECT_STREQ(LastCodecMessage.GetText(), "before");
    EXPECT_FALSE(decoder.Report(CODEC_MESSAGE_ERROR, "loud"));
    EXPECT_EQ(ReportCounter::errors, 1);
    ReportCounter::Remove();
}

} // namespace
