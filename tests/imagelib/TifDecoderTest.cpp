/*
 * Tests for the TIFF decoder, which mostly build small files in memory with the TIFF library
 * through MakeTiff or MakeTiffWith. The files are decoded with DecodeTifNative, ReadImageInfo or a
 * TifDecoder used directly through Bind, Begin, ReadLineAt and End. The tests compare pixel
 * format, alpha kind, decoded rows, resolution and carried metadata with expected values, and
 * check that refused or damaged files fail with a given message. LastCodecMessage and
 * codectest::ReportCounter::errors are global state that the decoder writes. Tests therefore clear
 * the message or take the error count before each call and read them right after it. Some tests
 * patch written files in place to reach headers the library would not write.
 */
#include "imagelib/codecs/TifDecoder.h"
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"
#include "TiffTestSupport.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"
#include "support/ScopedImageMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using codectest::MemFileWith;
using tifftest::MakeTiff;
using tifftest::MakeTiffWith;

namespace {

// Packs each value as two little-endian bytes, low byte first, so 1000 becomes 0xE8, 0x03.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> bytes;
    for (uint16_t v : values) {
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
}

// Copies the floats' in-memory bytes unchanged, four per value, in the host's byte order.
std::vector<uint8_t> Floats(std::initializer_list<float> values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// One single-row file and the row the decoder should make of it. fileRow is the row as stored, and
// expectedRow is the native row the decoder delivers. expectedAlphaKind is compared with
// ImageInfo::GetAlphaKind, and in the table it equals the first extra-sample value, or 0 when
// there is none.
struct LayoutCase {
    const char* name;
    uint32_t width;
    uint16_t samplesPerPixel;
    uint16_t bitsPerSample;
    uint16_t photometric;
    std::vector<uint16_t> extraSamples;
    uint16_t sampleFormat;
    std::vector<uint8_t> fileRow;
    PixelFormat expectedFormat;
    std::vector<uint8_t> expectedRow;
    int expectedAlphaKind;
};

// Writes fileRow as the only row with the samples interleaved. The extra-samples field is written
// only when the case lists some, so cases without it have no such field at all.
std::vector<uint8_t> MakeLayoutFile(const LayoutCase& c, uint16_t compression = COMPRESSION_NONE) {
    return MakeTiff(
        [&](TIFF* t) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, c.width);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, c.samplesPerPixel);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, c.bitsPerSample);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, c.photometric);
            TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, c.sampleFormat);
            TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            if (!c.extraSamples.empty()) {
                TIFFSetField(t, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(c.extraSamples.size()),
                             c.extraSamples.data());
            }
        },
        {c.fileRow});
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The order of entries matters: the damaged-file test takes entries 13 ("rgba8 associated") and 22
// ("float gray ...") by index.
const LayoutCase kLayoutCases[] = {
    {"gray8", 2, 1, 8, PHOTOMETRIC_MINISBLACK, {}, 1, {10, 200}, PF_GRAY_8, {10, 200}, 0},
    {"gray8 white is zero",
     2,
     1,
     8,
     PHOTOMETRIC_MINISWHITE,
     {},
     1,
     {10, 200},
     PF_GRAY_8,
     {245, 55},
     0},
    {"gray alpha8 white is zero inverts gray only",
     2,
     2,
     8,
     PHOTOMETRIC_MINISWHITE,
     {2},
     1,
     {10, 77, 200, 99},
     PF_GRAY_ALPHA_8,
     {245, 77, 55, 99},
     2},
    {"gray16 white is zero",
     2,
     1,
     16,
     PHOTOMETRIC_MINISWHITE,
     {},
     1,
     Words({1000, 65000}),
     PF_GRAY_16,
     Words({64535, 535}),
     0},
    {"gray alpha16 white is zero inverts gray only",
     1,
     2,
     16,
     PHOTOMETRIC_MINISWHITE,
     {1},
     1,
     Words({1000, 3000}),
     PF_GRAY_ALPHA_16,
     Words({64535, 3000}),
     1},
    {"gray alpha16",
     2,
     2,
     16,
     PHOTOMETRIC_MINISBLACK,
     {1},
     1,
     Words({1, 2, 3, 4}),
     PF_GRAY_ALPHA_16,
     Words({1, 2, 3, 4}),
     1},
    {"gray8 with two extra samples skips them",
     2,
     3,
     8,
     PHOTOMETRIC_MINISBLACK,
     {0, 0},
     1,
     {1, 2, 3, 4, 5, 6},
     PF_GRAY_8,
     {1, 4},
     0},
    {"gray8 white is zero with two extra samples",
     2,
     3,
     8,
     PHOTOMETRIC_MINISWHITE,
     {2, 0},
     1,
     {1, 2, 3, 4, 5, 6},
     PF_GRAY_8,
     {254, 251},
     2},
    // Leftmost pixel in the high bit of the file, in the low bit of the line.
    {"gray1", 8, 1, 1, PHOTOMETRIC_MINISBLACK, {}, 1, {0xB0}, PF_GRAY_1, {0x0D}, 0},
    {"gray1 white is zero", 8, 1, 1, PHOTOMETRIC_MINISWHITE, {}, 1, {0xB0}, PF_GRAY_1, {0xF2}, 0},
    {"gray4", 2, 1, 4, PHOTOMETRIC_MINISBLACK, {}, 1, {0x3A}, PF_GRAY_4, {0xA3}, 0},
    {"gray4 white is zero", 2, 1, 4, PHOTOMETRIC_MINISWHITE, {}, 1, {0x3A}, PF_GRAY_4, {0x5C}, 0},
    {"rgb8", 2, 3, 8, PHOTOMETRIC_RGB, {}, 1, {1, 2, 3, 4, 5, 6}, PF_BGR_24, {1, 2, 3, 4, 5, 6}, 0},
    {"rgba8 associated",
     2,
     4,
     8,
     PHOTOMETRIC_RGB,
     {1},
     1,
     {1, 2, 3, 40, 4, 5, 6, 50},
     PF_ARGB_32,
     {3, 2, 1, 40, 6, 5, 4, 50},
     1},
    {"rgb8 four colour samples",
     1,
     4,
     8,
     PHOTOMETRIC_RGB,
     {},
     1,
     {1, 2, 3, 40},
     PF_ARGB_32,
     {3, 2, 1, 40},
     0},
    {"rgb8 with two extra samples skips them",
     2,
     5,
     8,
     PHOTOMETRIC_RGB,
     {0, 0},
     1,
     {1, 2, 3, 9, 9, 4, 5, 6, 8, 8},
     PF_BGR_24,
     {1, 2, 3, 4, 5, 6},
     0},
    {"rgba8 with a second extra sample",
     1,
     5,
     8,
     PHOTOMETRIC_RGB,
     {2, 0},
     1,
     {1, 2, 3, 40, 9},
     PF_BGR_24,
     {1, 2, 3},
     2},
    {"rgb16",
     2,
     3,
     16,
     PHOTOMETRIC_RGB,
     {},
     1,
     Words({100, 200, 300, 400, 500, 600}),
     PF_BGR_48,
     Words({100, 200, 300, 400, 500, 600}),
     0},
    {"rgba16 unassociated",
     2,
     4,
     16,
     PHOTOMETRIC_RGB,
     {2},
     1,
     Words({1, 2, 3, 4, 5, 6, 7, 8}),
     PF_ARGB_64,
     Words({3, 2, 1, 4, 7, 6, 5, 8}),
     2},
    {"cmyk8",
     2,
     4,
     8,
     PHOTOMETRIC_SEPARATED,
     {},
     1,
     {1, 2, 3, 4, 5, 6, 7, 8},
     PF_CMYK_32,
     {1, 2, 3, 4, 5, 6, 7, 8},
     0},
    {"cmyk16",
     1,
     4,
     16,
     PHOTOMETRIC_SEPARATED,
     {},
     1,
     Words({1, 2, 3, 65535}),
     PF_CMYK_64,
     Words({1, 2, 3, 65535}),
     0},
    {"cmyk8 with an extra sample skips it",
     2,
     5,
     8,
     PHOTOMETRIC_SEPARATED,
     {2},
     1,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     PF_CMYK_32,
     {1, 2, 3, 4, 6, 7, 8, 9},
     2},
    {"float gray clamps, truncates and zeroes NaN",
     6,
     1,
     32,
     PHOTOMETRIC_MINISBLACK,
     {},
     3,
     Floats({-5.0f, 1.5f, 70000.0f, kNaN, 300.9f, 65535.5f}),
     PF_GRAY_16,
     Words({0, 1, 65535, 0, 300, 65535}),
     0},
};

// The CodecTest fixture is used unchanged for all the TIFF decoder tests.
class TifDecoderTest : public CodecTest {};

// Every case must decode with no compression to exactly its expected format, width, alpha kind and
// bytes. Worked example for white is zero at 8 bits: 255 - 10 = 245 and 255 - 200 = 55. At 16
// bits: 65535 - 1000 = 64535. For gray1, 0xB0 (10110000) read right to left is 0x0D, and inverted
// first it becomes 0x4F, giving 0xF2. For gray4, the nibbles of 0x3A swap to 0xA3, and after
// inversion 0xC5 becomes 0x5C. RGB rows keep their file byte order, but with alpha the colour
// samples are reversed: 1, 2, 3, 40 gives 3, 2, 1, 40.
TEST_F(TifDecoderTest, LayoutsDecodeToTheirPixelFormats) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = MakeLayoutFile(c);
        ASSERT_FALSE(file.empty());
        ImageInfo info;
        std::vector<uint8_t> rows;
        ASSERT_TRUE(tifftest::DecodeTifNative(file, info, rows)) << LastCodecMessage.GetText();
        EXPECT_EQ(info.GetPixelFormat(), c.expectedFormat);
        EXPECT_EQ(info.GetWidth(), c.width);
        EXPECT_EQ(info.GetAlphaKind(), c.expectedAlphaKind);
        EXPECT_EQ(rows, c.expectedRow);
    }
}

// LZW and Deflate must give the same bytes as the uncompressed file for every layout in the table.
TEST_F(TifDecoderTest, CompressedLayoutsDecodeLikeUncompressedOnes) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        for (uint16_t compression : {COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE}) {
            ImageInfo info;
            std::vector<uint8_t> rows;
            ASSERT_TRUE(tifftest::DecodeTifNative(MakeLayoutFile(c, compression), info, rows));
            EXPECT_EQ(rows, c.expectedRow);
        }
    }
}

TEST_F(TifDecoderTest, LayoutsWithoutAFormatFailWithUnknownImageType) {
    // The expected format of 0 and the empty expected row are placeholders, because each of these
    // files must be refused before any row is read.
    const LayoutCase refused[] = {
        {"gray2", 4, 1, 2, PHOTOMETRIC_MINISBLACK, {}, 1, {0x1B}, 0, {}, 0},
        {"gray1 with an extra sample", 4, 2, 1, PHOTOMETRIC_MINISBLACK, {2}, 1, {0xAA}, 0, {}, 0},
        {"float gray with an extra sample",
         1,
         2,
         32,
         PHOTOMETRIC_MINISBLACK,
         {2},
         3,
         Floats({1.0f, 2.0f}),
         0,
         {},
         0},
        {"cmyk16 in planes", 1, 4, 16, PHOTOMETRIC_SEPARATED, {}, 1, Words({1, 2, 3, 4}), 0, {}, 0},
        {"cielab16", 1, 3, 16, PHOTOMETRIC_CIELAB, {}, 1, Words({1, 2, 3}), 0, {}, 0},
    };
    for (const LayoutCase& c : refused) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = MakeLayoutFile(c);
        // The replacement is tied to the case's name string, so renaming that case silently drops
        // the planar file.
        if (std::string(c.name) == "cmyk16 in planes") {
            // Writes one scanline per sample plane (the last argument is the plane), so the four
            // samples lie in separate planes rather than interleaved.
            file = MakeTiffWith([&](TIFF* t) {
                TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1u);
                TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
                TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
                TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
                std::vector<uint8_t> sample = Words({7});
                for (uint16_t s = 0; s < 4; ++s) {
                    if (TIFFWriteScanline(t, sample.data(), 0, s) != 1) {
                        return false;
                    }
                }
                return true;
            });
        }
        ASSERT_FALSE(file.empty());
        ImageInfo info;
        std::vector<uint8_t> rows;
        // Every refused layout must fail with the same message, whatever the reason is.
        EXPECT_FALSE(tifftest::DecodeTifNative(file, info, rows));
        EXPECT_STREQ(LastCodecMessage.GetText(), "Unknown image type");
    }
}

// Layouts only the whole-image reader understands arrive as rows of R, G, B.
struct WholeImageCase {
    // The write callback builds the whole file and returns whether its writes succeeded.
    // expectedRows holds R, G, B bytes for every pixel with the rows concatenated. tolerance is
    // the largest difference allowed per byte.
    const char* name;
    std::function<bool(TIFF*)> write;
    std::vector<uint8_t> expectedRows;
    int tolerance;
};

// Always writes a 2 by 1 image with three separate planes, one scanline per plane. Each plane is
// copied because TIFFWriteScanline takes a non-const buffer.
bool WriteRgbPlanes(TIFF* t, uint16_t bits, const std::vector<std::vector<uint8_t>>& planes) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
    for (uint16_t s = 0; s < 3; ++s) {
        std::vector<uint8_t> plane = planes[s];
        if (TIFFWriteScanline(t, plane.data(), 0, s) != 1) {
            return false;
        }
    }
    return true;
}

TEST_F(TifDecoderTest, WholeImageLayoutsArriveAsRgbRows) {
    const WholeImageCase cases[] = {
        {"palette8",
         [](TIFF* t) {
             TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 3u);
             TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2u);
             TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
             TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
             std::vector<uint16_t> red(256, 0), green(256, 0), blue(256, 0);
             // Palette entries are 16-bit, and value * 257 maps each 8-bit value to its 16-bit
             // equivalent so it comes back unchanged: index 1 is 200, 100, 50 and index 2 is 10,
             // 20, 30.
             red[1] = 200 * 257, green[1] = 100 * 257, blue[1] = 50 * 257;
             red[2] = 10 * 257, green[2] = 20 * 257, blue[2] = 30 * 257;
             TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
             // Index 0 keeps the all-zero entry, so row 0 (1, 2, 0) decodes to 200,100,50 then
             // 10,20,30 then 0,0,0.
             uint8_t row0[3] = {1, 2, 0};
             uint8_t row1[3] = {2, 2, 1};
             return TIFFWriteScanline(t, row0, 0, 0) == 1 && TIFFWriteScanline(t, row1, 1, 0) == 1;
         },
         {200, 100, 50, 10, 20, 30, 0, 0, 0, 10, 20, 30, 10, 20, 30, 200, 100, 50},
         0},
        {"rgb8 in planes",
         [](TIFF* t) {
             return WriteRgbPlanes(t, 8, {{1, 4}, {2, 5}, {3, 6}});
         },
         {1, 2, 3, 4, 5, 6},
         0},
        {"rgb16 in planes",
         [](TIFF* t) {
             return WriteRgbPlanes(
                 t, 16, {Words({0, 65535}), Words({257 * 7, 257 * 100}), Words({257 * 200, 257})});
         },
         {0, 7, 200, 255, 100, 1},
         0},
        {"ycbcr8 gray",
         [](TIFF* t) {
             TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
             TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
             TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
             TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
             TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
             // Cb and Cr of 128 carry no colour, so each pixel should come back as gray equal to
             // its Y value. The tolerance of 2 allows for rounding in the colour conversion.
             uint8_t row[6] = {100, 128, 128, 30, 128, 128};
             return TIFFWriteScanline(t, row, 0, 0) == 1;
         },
         {100, 100, 100, 30, 30, 30},
         2},
        {"rgb8 in tiles",
         [](TIFF* t) {
             // Twenty columns with 16-wide tiles need two tiles. Of the second tile, only columns
             // 16 to 19 lie inside the image, and only the first tile row of each tile is filled.
             TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 20u);
             TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
             TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
             TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
             TIFFSetField(t, TIFFTAG_TILEWIDTH, 16u);
             TIFFSetField(t, TIFFTAG_TILELENGTH, 16u);
             for (uint32_t tx = 0; tx < 2; ++tx) {
                 std::vector<uint8_t> tile(16 * 16 * 3, 0);
                 for (uint32_t x = 0; x < 16; ++x) {
                     const uint32_t column = tx * 16 + x;
                     // Each column stores x, 2x and 3x, truncated to a byte, which the expected
                     // row rebuilds for the 20 visible columns.
                     tile[x * 3] = static_cast<uint8_t>(column);
                     tile[x * 3 + 1] = static_cast<uint8_t>(column * 2);
                     tile[x * 3 + 2] = static_cast<uint8_t>(column * 3);
                 }
                 if (TIFFWriteTile(t, tile.data(), tx * 16, 0, 0, 0) < 0) {
                     return false;
                 }
             }
             return true;
         },
         [] {
             std::vector<uint8_t> row;
             for (int x = 0; x < 20; ++x) {
                 row.insert(row.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(2 * x),
                                        static_cast<uint8_t>(3 * x)});
             }
             return row;
         }(),
         0},
    };
    for (const WholeImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = MakeTiffWith(c.write);
        ASSERT_FALSE(file.empty());
        ImageInfo info;
        std::vector<uint8_t> rows;
        ASSERT_TRUE(tifftest::DecodeTifNative(file, info, rows)) << LastCodecMessage.GetText();
        // Whatever the layout, the decoder reports PF_BGR_24 for these whole-image files.
        EXPECT_EQ(info.GetPixelFormat(), PF_BGR_24);
        ASSERT_EQ(rows.size(), c.expectedRows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(rows[i], c.expectedRows[i], c.tolerance) << "byte " << i;
        }
    }
}

TEST_F(TifDecoderTest, RowsCanBeReadInAnyOrderWhereTheDecoderSaysSo) {
    const std::vector<std::vector<uint8_t>> rows = {{1, 2}, {3, 4}, {5, 6}};
    struct Case {
        const char* name;
        uint16_t compression;
        uint16_t photometric;
        bool randomAccess;
    };
    // Random access is expected for an uncompressed strip and for a palette file, even one
    // compressed with LZW. It is not expected for LZW gray, which has to be read in order.
    const Case cases[] = {{"uncompressed", COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, true},
                          {"lzw", COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK, false},
                          {"whole image", COMPRESSION_LZW, PHOTOMETRIC_PALETTE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = MakeTiff(
            [&](TIFF* t) {
                TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, c.photometric);
                TIFFSetField(t, TIFFTAG_COMPRESSION, c.compression);
                if (c.photometric == PHOTOMETRIC_PALETTE) {
                    // An identity colour map (i * 257 for each i), so each palette index decodes
                    // to that same value as its first byte.
                    std::vector<uint16_t> map(256);
                    for (int i = 0; i < 256; ++i) {
                        map[i] = static_cast<uint16_t>(i * 257);
                    }
                    TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
                }
            },
            rows);
        IxaFilePtr stream = MemFileWith(file);
        TifDecoder decoder;
        decoder.Bind(stream.get());
        ASSERT_TRUE(decoder.Begin());
        EXPECT_EQ(decoder.IsRandomAccess(), c.randomAccess);
        ImageLine line(*decoder.GetImageInfo());
        // A compressed strip is decoded from its start: only the order of the file works.
        const int order[3] = {c.randomAccess ? 2 : 0, 1, c.randomAccess ? 0 : 2};
        for (int index : order) {
            ASSERT_TRUE(decoder.ReadLineAt(index, line)) << index;
            EXPECT_EQ(line.GetData()[0], rows[static_cast<size_t>(index)][0]);
        }
        // Indexes past the last row or below zero fail whatever the access mode.
        EXPECT_FALSE(decoder.ReadLineAt(3, line));
        EXPECT_FALSE(decoder.ReadLineAt(-1, line));
        decoder.End();
    }
}

TEST_F(TifDecoderTest, SignatureDecidesBeforeTheLibraryOpens) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool accepted;
        const char* message;
    };
    // Only the classic 8-byte headers, II with 42 stored low byte first and MM with 42 stored high
    // byte first, are accepted. BigTIFF's 43, a mismatched magic order or mixed marks fail as
    // "Unknown header". Fewer than four bytes fail as "File truncated".
    const Case cases[] = {
        {"little-endian", {'I', 'I', 42, 0, 8, 0, 0, 0}, true, ""},
        {"big-endian", {'M', 'M', 0, 42, 0, 0, 0, 8}, true, ""},
        {"BigTIFF", {'I', 'I', 43, 0, 8, 0, 0, 0}, false, "Unknown header"},
        {"big-endian magic in little-endian order",
         {'M', 'M', 42, 0, 0, 0, 0, 8},
         false,
         "Unknown header"},
        {"mixed byte order marks", {'I', 'M', 42, 0}, false, "Unknown header"},
        {"three bytes", {'I', 'I', 42}, false, "File truncated"},
        {"one byte", {'I'}, false, "File truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LastCodecMessage.Assign("");
        IxaFilePtr stream = MemFileWith(c.bytes);
        TifDecoder decoder;
        decoder.Bind(stream.get());
        // ReadHeader needs an ImageInfo to fill, so one is created before it is called.
        decoder.CreateImageInfo();
        EXPECT_EQ(decoder.ReadHeader(HEADER_SIGNATURE), c.accepted);
        EXPECT_STREQ(LastCodecMessage.GetText(), c.message);

        LastCodecMessage.Assign("");
        // Moving the stream to offset 1 puts a byte that is not the signature's start under the
        // prober.
        stream->Seek(1, kSeekFromStart);
        const int errorsBefore = codectest::ReportCounter::errors;
        TifDecoder prober;
        prober.Bind(stream.get());
        EXPECT_FALSE(prober.Probe()) << "the signature is not at the stream's position";
        // Probe reads from the current position and must leave it at 1 afterwards, without
        // counting an error.
        EXPECT_EQ(stream->Tell(), 1);
        EXPECT_EQ(codectest::ReportCounter::errors, errorsBefore);
    }
}

struct ResolutionCase {
    const char* name;
    // The sentinels -1 and negative values mean the field is left out of the file, so the
    // decoder's defaults apply.
    int unit; // -1: no ResolutionUnit field
    float x;  // negative: no field
    float y;
    double expectedX;
    double expectedY;
};

TEST_F(TifDecoderTest, ResolutionFollowsItsUnitAndFillsMissingValues) {
    // Centimetre values are converted to dots per inch: 118.11 * 2.54 is about 300. A missing,
    // zero or below-one side takes the other side's value. When neither side is usable, or the
    // unit has no absolute meaning, both become 72.
    const ResolutionCase cases[] = {
        {"inches", RESUNIT_INCH, 300.0f, 150.0f, 300.0, 150.0},
        {"centimetres", RESUNIT_CENTIMETER, 118.11f, 118.11f, 118.11f * 2.54, 118.11f * 2.54},
        {"unit absent means inches", -1, 200.0f, 100.0f, 200.0, 100.0},
        {"no absolute unit", RESUNIT_NONE, 300.0f, 300.0f, 72.0, 72.0},
        {"values absent", RESUNIT_INCH, -1.0f, -1.0f, 72.0, 72.0},
        {"horizontal zero takes vertical", RESUNIT_INCH, 0.0f, 300.0f, 300.0, 300.0},
        {"vertical below one takes horizontal", RESUNIT_INCH, 240.0f, 0.5f, 240.0, 240.0},
        {"both zero", RESUNIT_INCH, 0.0f, 0.0f, 72.0, 72.0},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = MakeTiff(
            [&](TIFF* t) {
                TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1u);
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
                if (c.unit >= 0) {
                    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, c.unit);
                }
                if (c.x >= 0.0f) {
                    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<double>(c.x));
                }
                if (c.y >= 0.0f) {
                    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<double>(c.y));
                }
            },
            {{0}});
        IxaFilePtr stream = MemFileWith(file);
        ImageInfo info;
        // HEADER_DESCRIPTION is enough for the resolution, so the pixel data is not decoded.
        ASSERT_TRUE(ReadImageInfo(stream.get(), info, HEADER_DESCRIPTION, "tif"));
        EXPECT_NEAR(info.GetResolutionX(), c.expectedX, 1e-3);
        EXPECT_NEAR(info.GetResolutionY(), c.expectedY, 1e-3);
    }
}

TEST_F(TifDecoderTest, IccProfileAndPhotoshopResourcesAreCarried) {
    const std::vector<uint8_t> icc = {0, 0, 0, 12, 'a', 'b', 'c', 'd', 1, 2, 3, 4};
    const std::vector<uint8_t> photoshop = {'8', 'B', 'I', 'M', 4, 4, 0, 0, 0, 0, 0, 2, 9, 9};
    const std::vector<uint8_t> file = MakeTiff(
        [&](TIFF* t) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1u);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            // The ICC profile and the Photoshop resource block are each stored as a byte count
            // followed by the bytes.
            TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(icc.size()), icc.data());
            TIFFSetField(t, TIFFTAG_PHOTOSHOP, static_cast<uint32_t>(photoshop.size()),
                         photoshop.data());
        },
        {{0}});
    IxaFilePtr stream = MemFileWith(file);
    ImageInfo info;
    ASSERT_TRUE(ReadImageInfo(stream.get(), info, HEADER_DESCRIPTION, "tif"));
    ASSERT_TRUE(info.HasIccProfile());
    // Both blocks must come back byte for byte, and the profile gets the fixed name "ICC Profile".
    EXPECT_EQ(std::vector<uint8_t>(info.GetIccData(), info.GetIccData() + info.GetIccSize()), icc);
    EXPECT_STREQ(info.GetIccName().GetText(), "ICC Profile");
    ASSERT_NE(info.GetPhotoshopResources(), nullptr);
    const ResourceBlock& block = *info.GetPhotoshopResources();
    EXPECT_EQ(std::vector<uint8_t>(block.GetData(), block.GetData() + block.GetSize()), photoshop);
    EXPECT_EQ(info.GetMetadata(), nullptr) << "metadata is read from level 2 on";
}

// The IPTC field as another writer may store it: type LONG, counted in 32-bit words.
std::vector<uint8_t> WithIptcEntryAsLong(std::vector<uint8_t> file) {
    // A file starting with 'M' is read as big-endian and any other as little-endian. The first
    // directory's offset is at byte 4, and each of its 12-byte entries holds the tag at +0, the
    // type at +2 and the count at +4. Every entry tagged 33723, the tag the test writes the IPTC
    // block under, gets type LONG (4) and its byte count divided by 4. A 32-byte block thus gets a
    // count of 8. The block's data and offset are left untouched.
    const bool big = file[0] == 'M';
    auto get16 = [&](size_t at) {
        return big ? (file[at] << 8) | file[at + 1] : file[at] | (file[at + 1] << 8);
    };
    auto get32 = [&](size_t at) {
        return big ? (uint32_t(file[at]) << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) |
                         file[at + 3]
                   : file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) |
                         (uint32_t(file[at + 3]) << 24);
    };
    auto put16 = [&](size_t at, uint32_t v) {
        // put16 and put32 write the most significant byte first for big-endian files and last for
        // little-endian ones.
        file[at + (big ? 0 : 1)] = static_cast<uint8_t>(v >> 8);
        file[at + (big ? 1 : 0)] = static_cast<uint8_t>(v);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file[at + (big ? i : 3 - i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
        }
    };
    const uint32_t ifd = get32(4);
    const int count = get16(ifd);
    for (int i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + 12 * static_cast<size_t>(i);
        if (get16(entry) == 33723) {
            put16(entry + 2, 4);
            put32(entry + 4, get32(entry + 4) / 4);
        }
    }
    return file;
}

TEST_F(TifDecoderTest, IptcBlockReadsTheSameInEveryByteOrderAndEntryType) {
    Exiv2::IptcData iptc;
    iptc["Iptc.Application2.Caption"] = "caption!";
    const Exiv2::DataBuf encoded = Exiv2::IptcParser::encode(iptc);
    std::vector<uint8_t> block(encoded.pData_, encoded.pData_ + encoded.size_);
    // Pads the block with spaces to a multiple of four bytes, so dividing its length by four for
    // the LONG form loses no bytes.
    block.resize((block.size() + 3) / 4 * 4, 0x20);
    // The 'l' and 'b' mode letters make the TIFF library write little-endian and big-endian files,
    // so each entry type is tried in both byte orders.
    for (const char* mode : {"wl", "wb"}) {
        for (bool asLong : {false, true}) {
            SCOPED_TRACE(std::string(mode) + (asLong ? " long" : " undefined"));
            std::vector<uint8_t> file = MakeTiff(
                [&](TIFF* t) {
                    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1u);
                    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
                    // Written under its raw tag number as undefined bytes. WithIptcEntryAsLong
                    // then finds the entry by that number.
                    TIFFSetField(t, 33723, static_cast<uint32_t>(block.size()), block.data());
                },
                {{0}}, mode);
            if (asLong) {
                file = WithIptcEntryAsLong(file);
            }
            IxaFilePtr stream = MemFileWith(file);
            ImageInfo info;
            // HEADER_METADATA is the level that fills GetMetadata, unlike HEADER_DESCRIPTION
            // above.
            ASSERT_TRUE(ReadImageInfo(stream.get(), info, HEADER_METADATA, "tif"));
            ASSERT_NE(info.GetMetadata(), nullptr);
            const Exiv2::IptcData& read = info.GetMetadata()->GetData()->iptc;
            const auto caption = read.findKey(Exiv2::IptcKey("Iptc.Application2.Caption"));
            ASSERT_NE(caption, read.end());
            EXPECT_EQ(caption->toString(), "caption!");
        }
    }
}

TEST_F(TifDecoderTest, SampleFilesDecode) {
    codectest::RgbaImage reference;
    // The PNG gives the reference pixels, and both TIFF samples must match it exactly, with no
    // tolerance.
    ASSERT_TRUE(codectest::ReadPngRgba(codectest::SamplePath("hopper.png"), reference));
    for (const char* name : {"hopper.tif", "hopper.iccprofile.tif"}) {
        SCOPED_TRACE(name);
        codectest::RgbaImage image;
        ASSERT_TRUE(codectest::DecodeBytes(codectest::ReadFileBytes(codectest::SamplePath(name)),
                                           "tif", image, false));
        EXPECT_EQ(image.width, reference.width);
        EXPECT_EQ(image.height, reference.height);
        EXPECT_EQ(image.rgba, reference.rgba);
    }
    std::vector<uint8_t> plain;
    std::vector<uint8_t> deflated;
    ImageInfo info;
    ASSERT_TRUE(tifftest::DecodeTifNative(
        codectest::ReadFileBytes(codectest::SamplePath("16bit.cropped.tif")), info, plain));
    EXPECT_EQ(info.GetPixelFormat(), PF_GRAY_16);
    ASSERT_TRUE(tifftest::DecodeTifNative(
        codectest::ReadFileBytes(codectest::SamplePath("16bit.MM.deflate.tif")), info, deflated));
    EXPECT_EQ(info.GetPixelFormat(), PF_GRAY_16);
    // The two 16-bit samples hold the same picture stored in different ways and must decode to
    // identical native rows.
    EXPECT_EQ(plain, deflated) << "the same picture, stored big-endian and compressed";
}

TEST_F(TifDecoderTest, SampleMetadataIsRead) {
    IxaFilePtr stream = MemFileWith(codectest::ReadFileBytes(codectest::SamplePath("hopper.tif")));
    ImageInfo info;
    ASSERT_TRUE(ReadImageInfo(stream.get(), info, HEADER_METADATA, "tif"));
    ASSERT_NE(info.GetMetadata(), nullptr);
    const Exiv2::ExifData& exif = info.GetMetadata()->GetData()->exif;
    const auto description = exif.findKey(Exiv2::ExifKey("Exif.Image.ImageDescription"));
    ASSERT_NE(description, exif.end());
    // The description string stored in the sample file must come back unchanged through the Exif
    // data.
    EXPECT_EQ(description->toString(), "File written by Adobe Photoshop. 4.0");
}

// Every damaged file must fail or decode without touching memory it does not own, and the
// library must never write to the terminal.
void DecodeDamaged(const std::vector<uint8_t>& bytes) {
    // Both results are ignored on purpose, since only memory errors and output to stderr count.
    // Each input is decoded for its pixels and separately read at the metadata level.
    ImageInfo info;
    std::vector<uint8_t> rows;
    tifftest::DecodeTifNative(bytes, info, rows);
    IxaFilePtr stream = MemFileWith(bytes);
    ImageInfo metadataInfo;
    ReadImageInfo(stream.get(), metadataInfo, HEADER_METADATA, "tif");
}

TEST_F(TifDecoderTest, DamagedFilesFailCleanlyAndQuietly) {
    std::vector<std::vector<uint8_t>> originals = {
        codectest::ReadFileBytes(codectest::SamplePath("16bit.MM.deflate.tif")),
        MakeLayoutFile(kLayoutCases[13], COMPRESSION_LZW),
        MakeLayoutFile(kLayoutCases[22], COMPRESSION_ADOBE_DEFLATE),
    };
    ::testing::internal::CaptureStderr();
    // A fixed seed makes every damaged file the same on each run, so a failure can be reproduced.
    std::mt19937 random(1234);
    for (const std::vector<uint8_t>& original : originals) {
        // Truncations every 7 bytes from empty up to one byte short of the whole file.
        for (size_t cut = 0; cut < original.size(); cut += 7) {
            DecodeDamaged(std::vector<uint8_t>(original.begin(), original.begin() + cut));
        }
        // Each round starts from the intact file and overwrites four random positions with random
        // bytes, which may hit the same position twice.
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> damaged = original;
            for (int flips = 0; flips < 4; ++flips) {
                damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
            }
            DecodeDamaged(damaged);
        }
    }
    // stderr is captured around all the decodes, so a single message from any of them fails the
    // test.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Gives an entry of the first directory of a little-endian file a LONG value in place.
void SetLongEntry(std::vector<uint8_t>& file, uint16_t tag, uint32_t value) {
    // Only little-endian files are handled: the directory offset and the tags are read low byte
    // first. Every matching entry in the first directory gets type TIFF_LONG, and value is written
    // into its 4-byte value field, bytes 8 to 11. The count is left as it was.
    const uint32_t ifd = file[4] | (file[5] << 8) | (file[6] << 16) | (uint32_t(file[7]) << 24);
    const int count = file[ifd] | (file[ifd + 1] << 8);
    for (int i = 0; i < count; ++i) {
        uint8_t* entry = &file[ifd + 2 + 12 * i];
        if ((entry[0] | (entry[1] << 8)) == tag) {
            entry[2] = TIFF_LONG;
            entry[3] = 0;
            for (int byte = 0; byte < 4; ++byte) {
                entry[8 + byte] = static_cast<uint8_t>(value >> (8 * byte));
            }
        }
    }
}

TEST_F(TifDecoderTest, ImpossibleSizesFailCleanly) {
    // A header claiming 2^31 - 1 by 2^31 - 1 pixels with one byte of data.
    const std::vector<uint8_t> file = MakeTiff(
        [](TIFF* t) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1u);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        },
        {{0}});
    std::vector<uint8_t> huge = file;
    // Rewriting the type to LONG lets the value use all 32 bits. The strips still hold the single
    // byte written for a 1 by 1 image.
    SetLongEntry(huge, TIFFTAG_IMAGEWIDTH, 0x7FFFFFFFu);
    SetLongEntry(huge, TIFFTAG_IMAGELENGTH, 0x7FFFFFFFu);
    ImageInfo info;
    std::vector<uint8_t> rows;
    EXPECT_FALSE(tifftest::DecodeTifNative(huge, info, rows));
}

} // namespace

namespace {

// LZW gray rows are read in order only, so asking for row 2 first makes a read fail inside the
// library. That failure is the message this test observes.
TEST_F(TifDecoderTest, LibraryMessagesReachTheCodecHooksUnlessReportingIsOff) {
    const std::vector<uint8_t> file = MakeTiff(
        [](TIFF* t) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        },
        {{1, 2}, {3, 4}, {5, 6}});
    for (bool reporting : {true, false}) {
        SCOPED_TRACE(reporting);
        LastCodecMessage.Assign("");
        const int errorsBefore = codectest::ReportCounter::errors;
        IxaFilePtr stream = MemFileWith(file);
        TifDecoder decoder;
        decoder.Bind(stream.get());
        ASSERT_TRUE(decoder.Begin());
        // Reporting is switched after Begin, so it governs only the failing read and End.
        decoder.SetReporting(reporting);
        ImageLine line(*decoder.GetImageInfo());
        // An LZW strip is decoded in the order of its rows only.
        EXPECT_FALSE(decoder.ReadLineAt(2, line));
        decoder.End();
        const std::string message = LastCodecMessage.GetText();
        if (reporting) {
            EXPECT_EQ(codectest::ReportCounter::errors, errorsBefore + 1);
            EXPECT_FALSE(message.empty());
            // A library message must not start with ": ", so no empty module name comes before the
            // text.
            EXPECT_NE(message.rfind(": ", 0), 0u) << message;
        } else {
            EXPECT_EQ(codectest::ReportCounter::errors, errorsBefore);
            EXPECT_TRUE(message.empty());
        }
    }
}

// A 204-byte file declaring a width of 1,929,379,968 got its row of 1.9 GB made before anything
// else was checked. A row beyond an image's share of the memory is refused instead.
TEST_F(TifDecoderTest, ARowBeyondTheImageShareOfTheMemoryIsRefusedBeforeItIsMade) {
    // Limits the image memory to 1 GiB while this object lives. The width in the file then needs
    // more than that for one row.
    const ScopedImageMemory gigabyte(uint64_t{1} << 30);
    IxaFilePtr stream = MemFileWith(codectest::ReadFileBytes(
        std::string(AMP_TEST_DATA_DIR) + "/findings/tiff-width-1929379968-row-alloc.tif"));
    TifDecoder decoder;
    decoder.Bind(stream.get());
    EXPECT_FALSE(decoder.Begin());
    // Begin fails with the memory message rather than after trying to make the row.
    EXPECT_STREQ(LastCodecMessage.GetText(), "Not enough memory for the image");
}

// The row buffers are made from the width in the header, before a row is decoded: a header
// whose first strip cannot give one row is refused first. The fuzz target found a file of 203
// bytes whose rows were 1.9 GB, with its only strip far outside it.
TEST_F(TifDecoderTest, RowsTheFirstStripCannotGiveAreRefusedBeforeTheirBuffers) {
    // Returns a fields callback for a 4-pixel-wide 8-bit gray image with the given compression.
    // MakeTiff writes the four all-zero rows given to it.
    const auto grayFields = [](uint16_t compression) {
        return [compression](TIFF* t) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4u);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        };
    };
    const std::vector<std::vector<uint8_t>> rows(4, std::vector<uint8_t>(4, 0));
    // Four rows of four bytes in one strip: 16 bytes uncompressed, a few LZW or Deflate bytes.
    std::vector<uint8_t> uncompressed = MakeTiff(grayFields(COMPRESSION_NONE), rows);
    // Widening to 1,000,000 makes one row far longer than the 16 bytes the uncompressed strip
    // holds.
    SetLongEntry(uncompressed, TIFFTAG_IMAGEWIDTH, 1000000);
    std::vector<uint8_t> lzw = MakeTiff(grayFields(COMPRESSION_LZW), rows);
    // The compressed cases use 50,000,000 because the check allows for the expansion that LZW or
    // Deflate can reach from the strip's few bytes.
    SetLongEntry(lzw, TIFFTAG_IMAGEWIDTH, 50000000);
    std::vector<uint8_t> deflate = MakeTiff(grayFields(COMPRESSION_ADOBE_DEFLATE), rows);
    SetLongEntry(deflate, TIFFTAG_IMAGEWIDTH, 50000000);
    std::vector<uint8_t> stripOutside = MakeTiff(grayFields(COMPRESSION_NONE), rows);
    // Moves the only strip to offset 0x10000, beyond the end of this small file, while the width
    // stays correct.
    SetLongEntry(stripOutside, TIFFTAG_STRIPOFFSETS, 0x10000);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"tiff-strip-beyond-file.tif",
         codectest::ReadFileBytes(std::string(AMP_TEST_DATA_DIR) +
                                  "/findings/tiff-strip-beyond-file.tif")},
        {"a row longer than the uncompressed strip", uncompressed},
        {"a row longer than LZW can expand the strip to", lzw},
        {"a row longer than Deflate can expand the strip to", deflate},
        {"the strip outside the file", stripOutside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        IxaFilePtr stream = MemFileWith(c.bytes);
        TifDecoder decoder;
        decoder.Bind(stream.get());
        EXPECT_FALSE(decoder.Begin());
        // Every case must fail in Begin as "File truncated", before any row buffer exists.
        EXPECT_STREQ(LastCodecMessage.GetText(), "File truncated");
    }
    // The same files at their own width read.
    for (uint16_t compression : {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE}) {
        ImageInfo info;
        std::vector<uint8_t> decoded;
        EXPECT_TRUE(
            tifftest::DecodeTifNative(MakeTiff(grayFields(compression), rows), info, decoded))
            << compression;
    }
}

TEST_F(TifDecoderTest, WholeImageFilesMissingStripsAreRefusedAsTruncated) {
    // A palette file of 300 rows in strips of one row, of which only the first was written.
    const std::vector<uint8_t> file = MakeTiffWith([](TIFF* t) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 300u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 300u);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1u);
        std::vector<uint16_t> map(256, 0);
        TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
        std::vector<uint8_t> row(300, 0);
        // Only strip 0 of the 300 declared strips gets data. The callback succeeds when all 300
        // bytes were written.
        return TIFFWriteEncodedStrip(t, 0, row.data(), 300) == 300;
    });
    ASSERT_FALSE(file.empty());
    ImageInfo info;
    std::vector<uint8_t> rows;
    // Even a palette file, read through the whole-image path, must fail as truncated instead of
    // decoding rows that are missing.
    EXPECT_FALSE(tifftest::DecodeTifNative(file, info, rows));
    EXPECT_STREQ(LastCodecMessage.GetText(), "File truncated");
    // Halving the file also cuts into the structure itself, and that must fail too, though no
    // message is checked.
    const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
    EXPECT_FALSE(tifftest::DecodeTifNative(cut, info, rows));
}

// The XMP packet field is taken as its bytes, also when the metadata library cannot parse it.
TEST_F(TifDecoderTest, TheXmpPacketIsKeptAsItsBytes) {
    const std::string description =
        "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
        "tiff:Orientation=\"6\">";
    const std::string start = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                              "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                              "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
                              description;
    const std::string end = "</rdf:Description></rdf:RDF></x:xmpmeta>";
    const struct {
        const char* label;
        std::string packet;
    } cases[] = {
        {"with padding", start + end + std::string(200, ' ') + "<?xpacket end=\"w\"?>"},
        {"a property given twice",
         start + "<tiff:Orientation>6</tiff:Orientation>" + end + "<?xpacket end=\"w\"?>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<uint8_t> file = MakeTiff(
            [&](TIFF* t) {
                TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1u);
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
                TIFFSetField(t, TIFFTAG_XMLPACKET, static_cast<uint32_t>(c.packet.size()),
                             c.packet.data());
            },
            {{0}});
        IxaFilePtr stream = MemFileWith(file);
        ImageInfo info;
        ASSERT_TRUE(ReadImageInfo(stream.get(), info, HEADER_METADATA, "tif"));
        ASSERT_NE(info.GetMetadata(), nullptr);
        // The packet must equal the written bytes exactly, padding and duplicate included.
        EXPECT_EQ(info.GetMetadata()->GetData()->xmpPacket, c.packet);
    }
}

} // namespace
