/*
 * Unit tests of BmpDecoder. Bitmaps are built in memory field by field with BmpFields and MakeBmp,
 * using Padded and Rows16 for the rows, or read from sample and finding files. They then go
 * through ReadHeaderOf and DecodeBytes to check the chosen pixel format, colours, resolution and
 * failure messages. The run-length cases cover escapes, deltas and files whose few bytes declare
 * more pixels than they can reach. IndexAndColourDecoders reads one file twice so that palette
 * indexes can be matched against converted colours row by row.
 */
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"

#include "imagelib/codecs/BmpDecoder.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/ImageLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

using namespace codectest;

namespace {

// A bitmap built field by field. Rows are given bottom row first, without padding.
struct BmpFields {
    // MakeBmp always writes the same 40 bytes of info fields and only declares this size. The
    // 56-byte case gets its remaining 16 bytes from four masks, while 108 is declared with nothing
    // behind it.
    uint32_t headerSize = 40;
    int32_t width = 1;
    // A positive height stores rows bottom up and a negative one top down.
    int32_t height = 1;
    uint16_t bits = 24;
    // As the BMP format numbers them: 0 is plain, 1 is 8-bit run-length, 2 is 4-bit run-length and
    // 3 is bit fields.
    uint32_t compression = 0;
    // 2835 pixels per metre is 72 dpi: 2835 x 2.54 / 100 = 72.009.
    uint32_t pixelsPerMetreX = 2835;
    uint32_t pixelsPerMetreY = 2835;
    // 0 lets the bit count decide how many palette entries there are.
    uint32_t coloursUsed = 0;
    std::vector<uint32_t> masks;  // written after the 40-byte header
    std::vector<uint8_t> palette; // blue, green, red, 0 per entry
    std::vector<uint8_t> pixels;  // already padded rows, or run-length data
};

// The info block (fields, masks, palette) is built first because its size fixes the pixel offset,
// which is 14 bytes of file header plus that size. With the defaults, 40 bytes of info and no
// masks or palette give offset 54 and a file of 54 bytes plus the pixels.
std::vector<uint8_t> MakeBmp(const BmpFields& fields) {
    ByteWriter info;
    info.U32(fields.headerSize).U32(static_cast<uint32_t>(fields.width));
    info.U32(static_cast<uint32_t>(fields.height)).U16(1).U16(fields.bits).U32(fields.compression);
    // The image-size field is the byte count of the pixel data exactly as given, whether padded
    // rows or run-length codes.
    info.U32(static_cast<uint32_t>(fields.pixels.size()));
    info.U32(fields.pixelsPerMetreX).U32(fields.pixelsPerMetreY).U32(fields.coloursUsed).U32(0);
    for (uint32_t mask : fields.masks) {
        info.U32(mask);
    }
    info.Bytes(fields.palette);
    const uint32_t offset = 14 + static_cast<uint32_t>(info.Size());
    ByteWriter file;
    // The file header holds the signature, the total file size, two reserved zeros and then the
    // offset of the pixels.
    file.Text("BM").U32(offset + static_cast<uint32_t>(fields.pixels.size())).U16(0).U16(0);
    file.U32(offset).Bytes(info.Get()).Bytes(fields.pixels);
    return file.Get();
}

// Pads a row of bytes to a multiple of four.
std::vector<uint8_t> Padded(std::vector<uint8_t> row) {
    // For example, a 3-byte row of one 24-bit pixel becomes 4 bytes, and a 4-byte row stays as it
    // is.
    while (row.size() % 4 != 0) {
        row.push_back(0);
    }
    return row;
}

// Each 16-bit value is written with ByteWriter::U16, and each row is padded on its own. A single
// pixel gives a 2-byte row padded to 4.
std::vector<uint8_t> Rows16(const std::vector<std::vector<uint16_t>>& rowsBottomUp) {
    std::vector<uint8_t> pixels;
    for (const auto& row : rowsBottomUp) {
        ByteWriter bytes;
        for (uint16_t v : row) {
            bytes.U16(v);
        }
        const std::vector<uint8_t> padded = Padded(bytes.Get());
        pixels.insert(pixels.end(), padded.begin(), padded.end());
    }
    return pixels;
}

class BmpDecoderTest : public CodecTest {};

std::vector<uint8_t> FindingBytes(const std::string& name) {
    return ReadFileBytes(std::string(AMP_TEST_DATA_DIR) + "/findings/" + name);
}

// Two decoders over the same bytes: one gives palette indexes, the other colours, so that
// each colour can be checked against the palette entry of its index.
struct IndexAndColourDecoders {
    // Each decoder reads its own memory file, so the two keep separate read positions over the
    // same bytes.
    explicit IndexAndColourDecoders(const std::vector<uint8_t>& bytes)
        : indexFile(MemFileWith(bytes)), colourFile(MemFileWith(bytes)) {
        index.Bind(indexFile.get());
        colour.Bind(colourFile.get());
    }
    // && stops at the first failure, so the colour decoder is not begun when the index decoder
    // fails.
    bool Begin() { return index.Begin() && colour.Begin(); }

    // The files are declared before the decoders, so they are destroyed after the decoders, which
    // hold raw pointers to them from Bind.
    IxaFilePtr indexFile;
    IxaFilePtr colourFile;
    BmpDecoder index;
    BmpDecoder colour;
};

// The references round 5- and 6-bit channels, and some palette entries of the 8-bit
// files, to the nearest level where the files widen by bit replication: one level apart.
int LargestDifference(const RgbaImage& a, const RgbaImage& b) {
    // Only the length of a is walked, so callers must check the sizes match first, as the suite
    // test does with its ASSERTs on width and height.
    int largest = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        largest = std::max(largest, std::abs(static_cast<int>(a.rgba[i]) - b.rgba[i]));
    }
    return largest;
}

// format is the pixel format the header must report, and reference is the PNG whose colours the
// decoded image must match.
struct SuiteCase {
    const char* file;
    const char* reference;
    PixelFormat format;
};

// Files without their own reference show the same picture as a sibling.
const SuiteCase kSuiteCases[] = {
    {"pal1.bmp", "pal1.png", PF_PALETTE_1},
    {"pal1wb.bmp", "pal1.png", PF_PALETTE_1},
    {"pal1bg.bmp", "pal1bg.png", PF_PALETTE_1},
    {"pal4.bmp", "pal4.png", PF_PALETTE_4},
    {"pal8.bmp", "pal8.png", PF_PALETTE_8},
    {"pal8-0.bmp", "pal8.png", PF_PALETTE_8},
    {"pal8os2.bmp", "pal8.png", PF_PALETTE_8},
    {"pal8rle.bmp", "pal8.png", PF_PALETTE_8},
    {"pal8topdown.bmp", "pal8.png", PF_PALETTE_8},
    {"pal8nonsquare.bmp", "pal8nonsquare-e.png", PF_PALETTE_8},
    {"pal8w124.bmp", "pal8w124.png", PF_PALETTE_8},
    {"pal8w125.bmp", "pal8w125.png", PF_PALETTE_8},
    {"pal8w126.bmp", "pal8w126.png", PF_PALETTE_8},
    {"rgb16.bmp", "rgb16.png", PF_RGB_555},
    {"rgb16-565.bmp", "rgb16-565.png", PF_RGB_565},
    {"rgb16-565pal.bmp", "rgb16-565.png", PF_RGB_565},
    {"rgb24.bmp", "rgb24.png", PF_RGB_24},
    {"rgb24pal.bmp", "rgb24.png", PF_RGB_24},
    {"rgb32.bmp", "rgb24.png", PF_RGB_32},
};

TEST_F(BmpDecoderTest, SuiteFilesDecodeToTheColoursOfTheirReferences) {
    for (const SuiteCase& c : kSuiteCases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> bytes = ReadFileBytes(SamplePath("bmpsuite/good/") + c.file);
        ASSERT_FALSE(bytes.empty());
        // The header alone must already report the expected format, before any pixels are read.
        const HeaderResult header = ReadHeaderOf(bytes, "bmp");
        ASSERT_TRUE(header.ok) << header.message;
        EXPECT_EQ(header.info.GetPixelFormat(), c.format);
        RgbaImage reference;
        ASSERT_TRUE(ReadPngRgba(SamplePath("bmpsuite/reference/") + c.reference, reference));
        RgbaImage decoded;
        ASSERT_TRUE(DecodeBytes(bytes, "bmp", decoded, false)) << LastCodecMessage.GetText();
        ASSERT_EQ(decoded.width, reference.width);
        ASSERT_EQ(decoded.height, reference.height);
        // One level per channel allows the rounding difference explained at LargestDifference and
        // nothing more.
        EXPECT_LE(LargestDifference(decoded, reference), 1);
    }
}

TEST_F(BmpDecoderTest, OpaqueFilesWithZeroAlphaStayOpaqueThroughAlphaFormats) {
    // With alpha asked for, every fourth byte (the A of each RGBA pixel) must be 255, even though
    // these files store 0 there.
    for (const char* file : {"rgb32.bmp", "rgb16.bmp"}) {
        SCOPED_TRACE(file);
        RgbaImage decoded;
        ASSERT_TRUE(
            DecodeBytes(ReadFileBytes(SamplePath("bmpsuite/good/") + file), "bmp", decoded, true));
        for (size_t i = 3; i < decoded.rgba.size(); i += 4) {
            ASSERT_EQ(decoded.rgba[i], 255) << "pixel " << i / 4;
        }
    }
}

TEST_F(BmpDecoderTest, LayoutsTheReaderRefusesFailWithUnknownImageType) {
    for (const char* file :
         {"bmpsuite/good/pal4rle.bmp", "bmpsuite/good/pal8v4.bmp", "bmpsuite/good/pal8v5.bmp",
          "bmpsuite/good/rgb32bf.bmp", "hopper.bmp"}) {
        SCOPED_TRACE(file);
        // Although these files sit under good/, the decoder refuses their layouts at the header
        // with the same message it gives broken headers.
        const HeaderResult header = ReadHeaderOf(ReadFileBytes(SamplePath(file)), "bmp");
        EXPECT_FALSE(header.ok);
        EXPECT_EQ(header.message, "Unknown image type");
    }
}

TEST_F(BmpDecoderTest, SixteenBitMasksChooseTheFormat) {
    struct Case {
        const char* name;
        std::vector<uint32_t> masks;
        uint32_t compression;
        uint16_t pixel;
        PixelFormat format;
        uint32_t argb;
    };
    // Expected colours widen each channel by bit replication: 5 bits v -> (v * 33) >> 2.
    const Case cases[] = {
        {"no masks, alpha bit set", {}, 0, 0xFC00, PF_ARGB_1555, 0xFFFF0000},
        {"5-5-5 masks", {0x7C00, 0x3E0, 0x1F}, 3, 0x7C00, PF_RGB_555, 0xFFFF0000},
        {"5-6-5 masks", {0xF800, 0x7E0, 0x1F}, 3, 0x07E0, PF_RGB_565, 0xFF00FF00},
        {"5-6-5 masks, mid green", {0xF800, 0x7E0, 0x1F}, 3, 0x0400, PF_RGB_565, 0xFF008200},
        {"unlisted masks read as 5-6-5", {0xF000, 0xF00, 0xF0}, 3, 0x001F, PF_RGB_565, 0xFF0000FF},
    };
    // Worked example for mid green: 0x0400 under mask 0x7E0 is green 32 of 63, which widens to (32
    // << 2) | (32 >> 4) = 0x82. In the first case, 0xFC00 without masks sets the top alpha bit and
    // red 31, which widens to 0xFF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFields fields;
        fields.bits = 16;
        fields.compression = c.compression;
        fields.masks = c.masks;
        // Each case is a single 1 x 1 pixel.
        fields.pixels = Rows16({{c.pixel}});
        const std::vector<uint8_t> bytes = MakeBmp(fields);
        const HeaderResult header = ReadHeaderOf(bytes, "bmp");
        ASSERT_TRUE(header.ok) << header.message;
        EXPECT_EQ(header.info.GetPixelFormat(), c.format);
        RgbaImage decoded;
        ASSERT_TRUE(DecodeBytes(bytes, "bmp", decoded, true));
        EXPECT_EQ(PixelArgb(decoded, 0, 0), c.argb);
    }
}

TEST_F(BmpDecoderTest, AlphaWithoutMasksIsKeptOnlyWhenSomePixelUsesIt) {
    struct Case {
        const char* name;
        uint16_t bits;
        std::vector<uint8_t> pixels;
        PixelFormat format;
        uint32_t first;
        uint32_t second;
    };
    const Case cases[] = {
        {"32 bits, all alpha 0",
         32,
         {10, 20, 30, 0, 40, 50, 60, 0},
         PF_RGB_32,
         0xFF1E140A,
         0xFF3C3228},
        {"32 bits, some alpha",
         32,
         {10, 20, 30, 0, 40, 50, 60, 128},
         PF_ARGB_32,
         0x001E140A,
         0x803C3228},
        {"16 bits, no alpha bit", 16, {0x00, 0x7C, 0x1F, 0x00}, PF_RGB_555, 0xFFFF0000, 0xFF0000FF},
        {"16 bits, one alpha bit",
         16,
         {0x00, 0x7C, 0x1F, 0x80},
         PF_ARGB_1555,
         0x00FF0000,
         0xFF0000FF},
    };
    // Pixels are stored blue, green, red, alpha. For example, 10, 20, 30 reads as ARGB 0xFF1E140A
    // once the all-zero alpha is taken as opaque. In the 16-bit cases, 0x80 in a pixel's high byte
    // is its alpha bit, so when it is set only on the second pixel, the first pixel gets alpha 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFields fields;
        fields.width = 2;
        fields.bits = c.bits;
        fields.pixels = Padded(c.pixels);
        const std::vector<uint8_t> bytes = MakeBmp(fields);
        const HeaderResult header = ReadHeaderOf(bytes, "bmp");
        ASSERT_TRUE(header.ok) << header.message;
        EXPECT_EQ(header.info.GetPixelFormat(), c.format);
        RgbaImage decoded;
        ASSERT_TRUE(DecodeBytes(bytes, "bmp", decoded, true));
        EXPECT_EQ(PixelArgb(decoded, 0, 0), c.first);
        EXPECT_EQ(PixelArgb(decoded, 1, 0), c.second);
    }
}

TEST_F(BmpDecoderTest, HeaderWithMasksChoosesAlphaByItsAlphaMask) {
    for (uint32_t alphaMask : {0u, 0xFF000000u}) {
        BmpFields fields;
        fields.headerSize = 56;
        fields.bits = 32;
        fields.masks = {0xFF0000, 0xFF00, 0xFF, alphaMask};
        fields.pixels = {1, 2, 3, 0};
        const HeaderResult header = ReadHeaderOf(MakeBmp(fields), "bmp");
        ASSERT_TRUE(header.ok) << header.message;
        // An alpha mask of 0 means the file has no alpha channel.
        EXPECT_EQ(header.info.GetPixelFormat(), alphaMask == 0 ? PF_RGB_32 : PF_ARGB_32);
        EXPECT_EQ(header.info.GetResolutionX(), 72.0) << "only 40-byte headers carry it";
    }
}

TEST_F(BmpDecoderTest, ThirtyTwoBitFieldsShiftTheirPixels) {
    BmpFields fields;
    fields.bits = 32;
    fields.compression = 3;
    fields.masks = {0xFF000000, 0xFF0000, 0xFF00};
    fields.pixels = {0x00, 0x30, 0x20, 0x10}; // blue 0x30, green 0x20, red 0x10 in the top bytes
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeBmp(fields), "bmp", decoded, true));
    // Worked example: the bytes read as 0x10203000, and each mask's byte shifted down gives red
    // 0x10 (mask 0xFF000000), green 0x20 and blue 0x30.
    EXPECT_EQ(PixelArgb(decoded, 0, 0), 0xFF102030u);
}

TEST_F(BmpDecoderTest, PalettesDecideGrayAndColours) {
    std::vector<uint8_t> grayRamp;
    // Entry i is i, i, i, which for all 256 entries makes a ramp that reads as 8-bit gray. The
    // ramp is why the indexes come out as their own values: 7 gives 0x07 and 200 gives 0xC8.
    for (int i = 0; i < 256; ++i) {
        grayRamp.insert(grayRamp.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                                         static_cast<uint8_t>(i), 0});
    }
    BmpFields gray;
    gray.bits = 8;
    gray.width = 2;
    gray.palette = grayRamp;
    gray.pixels = Padded({7, 200});
    HeaderResult header = ReadHeaderOf(MakeBmp(gray), "bmp");
    ASSERT_TRUE(header.ok);
    EXPECT_EQ(header.info.GetPixelFormat(), PF_GRAY_8);
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeBmp(gray), "bmp", decoded, false));
    EXPECT_EQ(PixelArgb(decoded, 0, 0), 0xFF070707u);
    EXPECT_EQ(PixelArgb(decoded, 1, 0), 0xFFC8C8C8u);

    BmpFields coloured = gray;
    // Entries are blue, green, red, 0, so offset 2 of entry 7 is its red, and 99 is 0x63. One
    // changed entry is enough to turn the ramp back into a palette.
    coloured.palette[4 * 7 + 2] = 99; // entry 7 gets red 99
    header = ReadHeaderOf(MakeBmp(coloured), "bmp");
    EXPECT_EQ(header.info.GetPixelFormat(), PF_PALETTE_8);
    ASSERT_TRUE(DecodeBytes(MakeBmp(coloured), "bmp", decoded, false));
    EXPECT_EQ(PixelArgb(decoded, 0, 0), 0xFF630707u);
}

TEST_F(BmpDecoderTest, OnlyEightBitPalettesCanStandForGray) {
    // Entry i holds i, i, i: for 8 bits that is the gray ramp; for 4 bits these are
    // 16 dark colours, and the palette must be kept.
    BmpFields fields;
    fields.bits = 4;
    fields.width = 2;
    for (int i = 0; i < 16; ++i) {
        fields.palette.insert(
            fields.palette.end(),
            {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0});
    }
    // The high nibble is the left pixel. For 0xF7, index 15 is the left pixel and index 7 the
    // right one.
    fields.pixels = Padded({0xF7});
    const HeaderResult header = ReadHeaderOf(MakeBmp(fields), "bmp");
    ASSERT_TRUE(header.ok);
    EXPECT_EQ(header.info.GetPixelFormat(), PF_PALETTE_4);
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeBmp(fields), "bmp", decoded, false));
    EXPECT_EQ(PixelArgb(decoded, 0, 0), 0xFF0F0F0Fu);
    EXPECT_EQ(PixelArgb(decoded, 1, 0), 0xFF070707u);
}

TEST_F(BmpDecoderTest, PackedPixelsPutTheLeftmostPixelFirst) {
    const std::vector<uint8_t> palette = {0, 0, 0, 0, 30, 20, 10, 0, 60, 50, 40, 0};
    BmpFields one;
    one.bits = 1;
    one.width = 8;
    one.coloursUsed = 2;
    // Only the first two entries are given, as coloursUsed declares.
    one.palette = {palette.begin(), palette.begin() + 8};
    one.pixels = Padded({0xB0}); // 1 0 1 1 0 0 0 0
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeBmp(one), "bmp", decoded, false));
    const uint32_t on = 0xFF0A141Eu;
    const uint32_t off = 0xFF000000u;
    const uint32_t expected1[] = {on, off, on, on, off, off, off, off};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(PixelArgb(decoded, x, 0), expected1[x]) << "x " << x;
    }

    BmpFields four;
    four.bits = 4;
    four.width = 3;
    four.coloursUsed = 3;
    four.palette = palette;
    // 0x21 gives index 2 and then index 1. The third pixel is the high nibble of 0x00, so index 0.
    // Entry 2 (60, 50, 40) reads as 0xFF28323C.
    four.pixels = Padded({0x21, 0x00});
    ASSERT_TRUE(DecodeBytes(MakeBmp(four), "bmp", decoded, false));
    EXPECT_EQ(PixelArgb(decoded, 0, 0), 0xFF28323Cu);
    EXPECT_EQ(PixelArgb(decoded, 1, 0), on);
    EXPECT_EQ(PixelArgb(decoded, 2, 0), off);
}

TEST_F(BmpDecoderTest, TopDownAndBottomUpFilesGiveTheSameRows) {
    BmpFields bottomUp;
    bottomUp.width = 1;
    bottomUp.height = 2;
    bottomUp.pixels = {1, 2, 3, 0, 4, 5, 6, 0}; // bottom row first
    BmpFields topDown = bottomUp;
    topDown.height = -2;
    // Both files hold the same picture, with the top row 4, 5, 6 stored last in one file and first
    // in the other.
    topDown.pixels = {4, 5, 6, 0, 1, 2, 3, 0}; // top row first
    RgbaImage a, b;
    ASSERT_TRUE(DecodeBytes(MakeBmp(bottomUp), "bmp", a, false));
    ASSERT_TRUE(DecodeBytes(MakeBmp(topDown), "bmp", b, false));
    EXPECT_EQ(a.rgba, b.rgba);
    // Row 0 is the top row. Its blue, green, red bytes 4, 5, 6 give 0xFF060504.
    EXPECT_EQ(PixelArgb(a, 0, 0), 0xFF060504u);
}

TEST_F(BmpDecoderTest, RunLengthEscapesPlacePixels) {
    BmpFields fields;
    fields.bits = 8;
    fields.width = 5;
    fields.height = 2;
    fields.compression = 1;
    fields.coloursUsed = 3;
    // Entry 1 is blue 0, green 0, red 255, so it is red. Entry 2 is green. Entry 0 is black.
    fields.palette = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    // Bottom row: a run of two 1s, a literal 2 1 2 with its padding byte; then a delta
    // of one column and one row, one 2, and the end of the image.
    fields.pixels = {2, 1, 0, 3, 2, 1, 2, 0, 0, 2, 1, 1, 1, 2, 0, 1};
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeBmp(fields), "bmp", decoded, false)) << LastCodecMessage.GetText();
    const uint32_t black = 0xFF000000, red = 0xFFFF0000, green = 0xFF00FF00;
    const uint32_t top[] = {black, black, black, black, black};
    const uint32_t bottom[] = {red, red, green, red, green};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(PixelArgb(decoded, x, 1), bottom[x]) << "bottom x " << x;
        // The delta moved from column 5 to 6, past the width: the 2 falls outside.
        EXPECT_EQ(PixelArgb(decoded, x, 0), top[x]) << "top x " << x;
    }
}

TEST_F(BmpDecoderTest, RunLengthDeltaLeavesSkippedPixelsAtEntryZero) {
    BmpFields fields;
    fields.bits = 8;
    fields.width = 4;
    fields.height = 2;
    fields.compression = 1;
    fields.coloursUsed = 3;
    fields.palette = {9, 9, 9, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    // The codes are: a run of one index 1 (red at the bottom left); a delta of 2 columns and 1
    // row, reaching column 3 of the top row; a run of one index 2 (green); and the end of the
    // image. Every pixel skipped over takes entry 0, which is 9, 9, 9.
    fields.pixels = {1, 1, 0, 2, 2, 1, 1, 2, 0, 1};
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeBmp(fields), "bmp", decoded, false));
    const uint32_t zero = 0xFF090909, red = 0xFFFF0000, green = 0xFF00FF00;
    const uint32_t top[] = {zero, zero, zero, green};
    const uint32_t bottom[] = {red, zero, zero, zero};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(PixelArgb(decoded, x, 0), top[x]) << "top x " << x;
        EXPECT_EQ(PixelArgb(decoded, x, 1), bottom[x]) << "bottom x " << x;
    }
}

TEST_F(BmpDecoderTest, ResolutionComesFromPixelsPerMetre) {
    struct Case {
        uint32_t x, y;
        double dpiX, dpiY;
    };
    // dpi = ppm * 2.54 / 100 + 0.5, truncated; a side of 0 takes the other; both 0 give 72.
    const Case cases[] = {{2835, 2835, 72, 72},
                          {3780, 11811, 96, 300},
                          {0, 3780, 96, 96},
                          {10, 0, 72, 72},
                          {0xFFFFFFFF, 2835, 109092169, 72}};
    // Worked examples: 3780 x 0.0254 + 0.5 = 96.51 gives 96, and 11811 gives 300. 10 gives 0.754,
    // which truncates to 0, so with the other side also 0 both become 72. 0xFFFFFFFF gives
    // 109092169.8, which truncates to 109092169.
    for (const Case& c : cases) {
        BmpFields fields;
        fields.pixelsPerMetreX = c.x;
        fields.pixelsPerMetreY = c.y;
        fields.pixels = {0, 0, 0, 0};
        const HeaderResult header = ReadHeaderOf(MakeBmp(fields), "bmp");
        ASSERT_TRUE(header.ok);
        EXPECT_EQ(header.info.GetResolutionX(), c.dpiX) << c.x << " x " << c.y;
        EXPECT_EQ(header.info.GetResolutionY(), c.dpiY) << c.x << " x " << c.y;
    }
}

TEST_F(BmpDecoderTest, ProbeLeavesTheStreamAndReportsNothing) {
    BmpFields good;
    good.pixels = {0, 0, 0, 0};
    BmpFields refused = good;
    // 2 is 4-bit run-length on a 24-bit image, a layout the header check refuses.
    refused.compression = 2;
    const struct {
        std::vector<uint8_t> bytes;
        bool accepted;
    } cases[] = {{std::vector<uint8_t>(64, 'x'), false},
                 {{'B', 'M', 1}, false},
                 {MakeBmp(refused), false},
                 {MakeBmp(good), true}};
    for (const auto& c : cases) {
        IxaFilePtr file = MemFileWith(c.bytes);
        BmpDecoder decoder;
        decoder.Bind(file.get());
        EXPECT_EQ(decoder.Probe(), c.accepted);
        // Probe must put the stream back at its start whether it accepts the file or not.
        EXPECT_EQ(file->Tell(), 0);
    }
    // No case, not even a refusal, may count an error in ReportCounter.
    EXPECT_EQ(ReportCounter::errors, 0);
}

TEST_F(BmpDecoderTest, HostileHeadersFailCleanly) {
    struct Case {
        const char* name;
        BmpFields fields;
        const char* message;
    };
    // Starts from a valid 1 x 1 24-bit image and applies one change, so each case differs from a
    // good file in one field only.
    auto with = [](auto change) {
        BmpFields fields;
        fields.pixels = {0, 0, 0, 0};
        change(fields);
        return fields;
    };
    const Case cases[] = {
        {"zero width", with([](BmpFields& s) { s.width = 0; }), "Unknown image type"},
        {"negative width", with([](BmpFields& s) { s.width = -4; }), "Unknown image type"},
        {"zero height", with([](BmpFields& s) { s.height = 0; }), "Unknown image type"},
        {"most negative height", with([](BmpFields& s) { s.height = INT32_MIN; }),
         "Unknown image type"},
        {"3 bits per pixel", with([](BmpFields& s) { s.bits = 3; }), "Unknown image type"},
        {"4-bit run-length", with([](BmpFields& s) {
             s.bits = 4;
             s.compression = 2;
         }),
         "Unknown image type"},
        {"bit fields on 24 bits", with([](BmpFields& s) { s.compression = 3; }),
         "Unknown image type"},
        {"huge image in a small file", with([](BmpFields& s) {
             // Far more pixels are declared than the 4 bytes of data hold, so the decoder reports
             // truncation rather than trying to allocate.
             s.width = 0x7FFFFFFF;
             s.height = 0x7FFFFFFF;
         }),
         "File truncated"},
        {"pixels missing", with([](BmpFields& s) { s.height = 2; }), "File truncated"},
        {"palette missing", with([](BmpFields& s) {
             s.bits = 8;
             s.coloursUsed = 200;
         }),
         "File truncated"},
        {"108-byte header", with([](BmpFields& s) { s.headerSize = 108; }), "Unknown image type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeaderResult header = ReadHeaderOf(MakeBmp(c.fields), "bmp");
        EXPECT_FALSE(header.ok);
        EXPECT_EQ(header.message, c.message);
    }
    // Four bytes stop inside the 14-byte file header and so read as truncated. Forty bytes without
    // the BM signature read as an unknown header.
    EXPECT_EQ(ReadHeaderOf({'B', 'M', 0, 0}, "bmp").message, "File truncated");
    EXPECT_EQ(ReadHeaderOf(std::vector<uint8_t>(40, 'x'), "bmp").message, "Unknown header");
}

TEST_F(BmpDecoderTest, ColoursUsedBeyondTheBitsReadsOnlyWhatTheBitsReach) {
    BmpFields fields;
    fields.bits = 1;
    fields.width = 2;
    fields.coloursUsed = 0xFFFFFFFF;
    fields.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    // 0x40 is binary 01000000, so the left pixel is index 0 and the right one index 1. Only the 2
    // entries that 1 bit can reach are read, despite the huge declared count.
    fields.pixels = Padded({0x40}); // 0 1
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeBmp(fields), "bmp", decoded, false)) << LastCodecMessage.GetText();
    EXPECT_EQ(PixelArgb(decoded, 0, 0), 0xFF000000u);
    EXPECT_EQ(PixelArgb(decoded, 1, 0), 0xFFFFFFFFu);
}

TEST_F(BmpDecoderTest, RunLengthBombFailsWithoutCrashing) {
    BmpFields fields;
    fields.bits = 8;
    fields.compression = 1;
    fields.width = 0x7FFFFFFF;
    fields.height = 0x7FFFFFFF;
    fields.coloursUsed = 2;
    fields.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    // 0, 1 is the end-of-image escape.
    fields.pixels = {0, 1};
    IxaFilePtr file = MemFileWith(MakeBmp(fields));
    BmpDecoder decoder;
    decoder.Bind(file.get());
    EXPECT_FALSE(decoder.Begin());
    // Two bytes of data cannot reach the declared rows: refused before anything is allocated.
    EXPECT_STREQ(LastCodecMessage.GetText(), kMsgFileTruncated);
}

// The stream's furthest move down is a 4-byte delta of 255 rows and across a 2-byte run of
// 255 pixels, so 4 bytes reach at most 1 + 255 rows and 1 + 2 x 255 columns; blank pixels
// after an early end of the image are kept only that far.
TEST_F(BmpDecoderTest, RunLengthSizesBeyondTheStreamsReachAreRefused) {
    const struct {
        int32_t width;
        int32_t height;
        bool reads;
    } cases[] = {{3, 1, true},          {3, 256, true}, {3, 257, false}, {3, -257, false},
                 {3, 250000000, false}, {511, 2, true}, {512, 2, false}, {3539297, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        BmpFields fields;
        fields.bits = 8;
        fields.compression = 1;
        fields.width = c.width;
        fields.height = c.height;
        fields.coloursUsed = 2;
        fields.palette = {0, 0, 0, 0, 255, 255, 255, 0};
        // 1, 1 is a run of one index 1, and 0, 1 ends the image. Against the reach described
        // above, 256 rows and 511 columns read, while 257 rows or 512 columns are refused. The
        // negative height -257 is refused like 257.
        fields.pixels = {1, 1, 0, 1}; // one white pixel at the bottom left, the end of the image
        RgbaImage decoded;
        EXPECT_EQ(DecodeBytes(MakeBmp(fields), "bmp", decoded, false), c.reads);
        if (c.reads) {
            // Rows are indexed from the top, so the row the stream starts on is height - 1.
            const int bottom = c.height - 1;
            EXPECT_EQ(PixelArgb(decoded, 0, bottom), 0xFFFFFFFFu);
            EXPECT_EQ(PixelArgb(decoded, 1, bottom), 0xFF000000u);
            // With height 1 the bottom row is also the top one, so pixel (0, 0) is the white pixel
            // itself.
            EXPECT_EQ(PixelArgb(decoded, 0, 0), c.height == 1 ? 0xFFFFFFFFu : 0xFF000000u);
        } else {
            EXPECT_STREQ(LastCodecMessage.GetText(), kMsgFileTruncated);
        }
    }
}

// Found by mutating valid files: a few bytes declaring hundreds of millions of blank rows, or
// rows millions of pixels wide.
TEST_F(BmpDecoderTest, RunLengthFilesDeclaringUnreachablePixelsFailAtOnce) {
    for (const char* name :
         {"bmp-rle8-huge-height.bmp", "bmp-rle8-slow.bmp", "bmp-rle8-wide.bmp"}) {
        SCOPED_TRACE(name);
        IxaFilePtr file = MemFileWith(FindingBytes(name));
        BmpDecoder decoder;
        decoder.Bind(file.get());
        EXPECT_FALSE(decoder.Begin());
        EXPECT_STREQ(LastCodecMessage.GetText(), kMsgFileTruncated);
    }
}

// Found by the fuzz target: 31488 x 64 and 35 x 65537 pixels of run-length data, which took
// seconds while the row conversion looked every pixel up through the drawing code and made
// the palette's colours again for every row. Each pixel read in 24 bits is the palette colour
// of its index read natively.
TEST_F(BmpDecoderTest, PaletteRowsBecomeTheirPaletteColours) {
    const struct {
        const char* name;
        uint32_t width;
        uint32_t height;
    } cases[] = {
        {"bmp-rle8-wide-palette-rows.bmp", 31488, 64},
        {"bmp-rle8-tall-palette-rows.bmp", 35, 65537},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndexAndColourDecoders decoders(FindingBytes(c.name));
        ASSERT_TRUE(decoders.Begin());
        BmpDecoder& indexDecoder = decoders.index;
        BmpDecoder& colourDecoder = decoders.colour;
        const ImageInfo& info = *indexDecoder.GetImageInfo();
        ASSERT_EQ(info.GetWidth(), c.width);
        ASSERT_EQ(info.GetHeight(), c.height);
        ASSERT_EQ(info.GetPixelFormat(), PF_PALETTE_8);
        // Entries and 24-bit pixels alike hold blue, green and red in this order.
        const uint8_t* palette = info.GetPalette()->GetEntries();
        const int width = static_cast<int>(info.GetWidth());
        // The palette line gets the palette so its indexes can be looked up. The 24-bit line needs
        // none.
        ImageLine indices(width, PF_PALETTE_8, nullptr, info.GetPalette());
        ImageLine colours(width, PF_RGB_24, nullptr, nullptr);
        int differing = 0;
        for (uint32_t y = 0; y < info.GetHeight(); ++y) {
            // Reading stops at the first failed row of either decoder. The line counters compared
            // below catch a decoder that fell short.
            if (!indexDecoder.ReadLine(indices) || !colourDecoder.ReadLine(colours)) {
                break;
            }
            for (int x = 0; x < width; ++x) {
                // Each index selects a 4-byte palette entry, whose first three bytes must equal
                // the 3-byte pixel at the same x.
                const uint8_t* entry = palette + 4 * static_cast<size_t>(indices.GetData()[x]);
                const uint8_t* rgb = colours.GetData() + 3 * static_cast<size_t>(x);
                if (rgb[0] != entry[0] || rgb[1] != entry[1] || rgb[2] != entry[2]) {
                    ++differing;
                }
            }
        }
        EXPECT_EQ(differing, 0);
        // The counters must be positive and equal, so rows that matched cannot hide that neither
        // decoder, or only one, read anything.
        EXPECT_GT(colourDecoder.GetLineCounter(), 0);
        EXPECT_EQ(indexDecoder.GetLineCounter(), colourDecoder.GetLineCounter());
    }
}

// The palette's colours are converted once per format asked for: rows asked for in turns of
// two formats each come out in their own.
TEST_F(BmpDecoderTest, PaletteRowsAskedForInTurnsOfTwoFormatsComeOutInEach) {
    IndexAndColourDecoders decoders(FindingBytes("bmp-rle8-wide-palette-rows.bmp"));
    ASSERT_TRUE(decoders.Begin());
    BmpDecoder& indexDecoder = decoders.index;
    BmpDecoder& colourDecoder = decoders.colour;
    const ImageInfo& info = *indexDecoder.GetImageInfo();
    const uint8_t* palette = info.GetPalette()->GetEntries();
    const int width = static_cast<int>(info.GetWidth());
    ImageLine indices(width, PF_PALETTE_8, nullptr, info.GetPalette());
    ImageLine rgb(width, PF_RGB_24, nullptr, nullptr);
    ImageLine argb(width, PF_ARGB_32, nullptr, nullptr);
    int differing = 0;
    // Even rows go to the 24-bit line and odd rows to the 32-bit one, eight rows in all. Colours
    // converted for one format and then reused for the other would come out wrong, in length or in
    // alpha.
    for (int y = 0; y < 8; ++y) {
        const bool inRgb = y % 2 == 0;
        ImageLine& colours = inRgb ? rgb : argb;
        ASSERT_TRUE(indexDecoder.ReadLine(indices));
        ASSERT_TRUE(colourDecoder.ReadLine(colours));
        const size_t pixelBytes = inRgb ? 3 : 4;
        for (int x = 0; x < width; ++x) {
            const uint8_t* entry = palette + 4 * static_cast<size_t>(indices.GetData()[x]);
            const uint8_t* pixel = colours.GetData() + pixelBytes * static_cast<size_t>(x);
            if (pixel[0] != entry[0] || pixel[1] != entry[1] || pixel[2] != entry[2] ||
                (!inRgb && pixel[3] != 0xFF)) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(BmpDecoderTest, RunLengthDataEndingEarlyIsTruncated) {
    BmpFields fields;
    fields.bits = 8;
    fields.compression = 1;
    fields.width = 4;
    fields.height = 4;
    fields.coloursUsed = 2;
    fields.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    // The codes are a run of four index 1, an end of line (0, 0), and then an absolute run of 5
    // pixels (0, 5) with only two data bytes left after it.
    fields.pixels = {4, 1, 0, 0, 0, 5, 1, 1};
    RgbaImage decoded;
    EXPECT_FALSE(DecodeBytes(MakeBmp(fields), "bmp", decoded, false));
    EXPECT_STREQ(LastCodecMessage.GetText(), "File truncated");
}

TEST_F(BmpDecoderTest, EveryTruncationOfRealFilesFailsOrGivesTheWholeImage) {
    for (const char* name : {"pal8rle.bmp", "rgb16-565pal.bmp", "pal8os2.bmp", "pal4.bmp"}) {
        const std::vector<uint8_t> whole = ReadFileBytes(SamplePath("bmpsuite/good/") + name);
        RgbaImage complete;
        ASSERT_TRUE(DecodeBytes(whole, "bmp", complete, false));
        // Every length below 1200 bytes is tried, then every 131st length, which keeps the larger
        // files quick.
        for (size_t length = 0; length < whole.size(); length += length < 1200 ? 1 : 131) {
            const std::vector<uint8_t> part(whole.begin(), whole.begin() + length);
            RgbaImage decoded;
            // A run-length file is complete before its end-of-image marker.
            if (DecodeBytes(part, "bmp", decoded, false)) {
                EXPECT_EQ(decoded.rgba, complete.rgba) << name << " " << length;
                // Success is allowed only when at most 2 bytes are missing, since length > size -
                // 3, meaning only a run-length file's 2-byte end marker may be cut off.
                EXPECT_GT(length, whole.size() - 3) << name;
            }
        }
    }
}

} // namespace
