/*
 * Tests the TIFF encoder through its free helpers and through whole files. ChooseTiffCompression
 * and TiffRowsPerStrip are checked against tables of settings, pixel formats and sizes.
 * PatchPhotoshopResolution is checked against resource blocks built by the local Resource and
 * Concat helpers. The fixture tests encode seeded random rows with tifftest::EncodeTif inside a
 * SaveSettingsScope, then decode them with DecodeTifNative or open them with libtiff through
 * InspectTiff to compare pixels and tag values. Other tests drive TifEncoder directly against a
 * recording file to cover format conversion, wide rows and a full disk, and one runs the tiffinfo
 * tool on written files.
 */
#include "imagelib/codecs/TifEncoder.h"
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"
#include "TiffTestSupport.h"
#include "imagelib/codecs/SaveFormatSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// Values of the TIFF Compression tag: 1 is none, 5 LZW, 7 JPEG and 32946 the older Deflate
// identifier, which the zip setting is expected to produce.
constexpr uint16_t kNone = 1;
constexpr uint16_t kLzw = 5;
constexpr uint16_t kJpeg = 7;
constexpr uint16_t kDeflate = 32946;

// Settings seen here are 0 none, 1 LZW, 2 zip, 3 JPEG and -1 automatic. JPEG is kept only for
// 8-bit samples without alpha: with alpha it becomes Deflate, and with 16-bit samples it becomes
// none. Under settings -1, 0 and 3, a raw size above 0x7FFF0000 bytes forces Deflate, and that
// size must be computed without wrapping at 32 bits.
TEST(TiffCompressionChoice, FollowsTheSettingTheDepthTheAlphaAndTheRawSize) {
    struct Case {
        const char* name;
        int setting;
        PixelFormat format;
        uint32_t width;
        uint32_t height;
        uint16_t expected;
    };
    const Case cases[] = {
        {"lzw", 1, PF_BGR_24, 10, 10, kLzw},
        {"lzw for 16 bits", 1, PF_ARGB_64, 10, 10, kLzw},
        {"zip", 2, PF_GRAY_16, 10, 10, kDeflate},
        {"jpeg for rgb", 3, PF_BGR_24, 10, 10, kJpeg},
        {"jpeg for gray", 3, PF_GRAY_8, 10, 10, kJpeg},
        {"jpeg for cmyk", 3, PF_CMYK_32, 10, 10, kJpeg},
        {"jpeg asked with alpha gives zip", 3, PF_ARGB_32, 10, 10, kDeflate},
        {"jpeg asked for 16 bits gives none", 3, PF_BGR_48, 10, 10, kNone},
        {"jpeg asked for large 16 bits gives zip", 3, PF_BGR_48, 40000, 20000, kDeflate},
        {"automatic", -1, PF_BGR_24, 10, 10, kNone},
        {"none", 0, PF_ARGB_32, 10, 10, kNone},
        {"unknown setting", 9, PF_GRAY_8, 10, 10, kNone},
        {"automatic 40000 x 20000 ARGB 64", -1, PF_ARGB_64, 40000, 20000, kDeflate},
        // 32767 x 65536 one-byte pixels are exactly 0x7FFF0000 bytes.
        {"gray at the limit", -1, PF_GRAY_8, 32767, 65536, kNone},
        {"gray one row past the limit", -1, PF_GRAY_8, 32767, 65537, kDeflate},
        // 3 x 65536 x 10922 = 2147352576 and 3 x 65536 x 10923 = 2147549184.
        {"rgb below the limit", 0, PF_BGR_24, 65536, 10922, kNone},
        {"rgb above the limit", 0, PF_BGR_24, 65536, 10923, kDeflate},
        // 8 x 2^32 bytes wraps to 0 in 32 bits.
        {"size that wraps 32 bits", -1, PF_ARGB_64, 65536, 65536, kDeflate},
    };
    // Each case is checked on its own, and the name is streamed so a failure shows which row of
    // the table broke.
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseTiffCompression(c.setting, c.format, c.width, c.height), c.expected)
            << c.name;
    }
}

// Rows per strip is 8192 divided by the row's byte count, truncated, at least 1, and under JPEG
// rounded up to a multiple of 8. RGB 100 wide is 300 bytes, so 8192 / 300 = 27, or 32 under JPEG.
// RGB 3000 wide is 9000 bytes, so 1 row, or 8 under JPEG. Gray16 1 wide is 2 bytes, giving 4096.
TEST(TiffRowsPerStrip, HoldAboutEightKilobytesAndMultiplesOfEightUnderJpeg) {
    struct Case {
        const char* name;
        PixelFormat format;
        uint32_t width;
        uint16_t compression;
        uint32_t expected;
    };
    const Case cases[] = {
        {"gray 100", PF_GRAY_8, 100, kNone, 81},      {"rgb 100", PF_BGR_24, 100, kLzw, 27},
        {"rgb 100 jpeg", PF_BGR_24, 100, kJpeg, 32},  {"rgb 3000", PF_BGR_24, 3000, kNone, 1},
        {"rgb 3000 jpeg", PF_BGR_24, 3000, kJpeg, 8}, {"argb64 1024", PF_ARGB_64, 1024, kNone, 1},
        {"gray16 1", PF_GRAY_16, 1, kDeflate, 4096},  {"gray 8192 jpeg", PF_GRAY_8, 8192, kJpeg, 8},
        {"gray 8193", PF_GRAY_8, 8193, kNone, 1},     {"cmyk 256 jpeg", PF_CMYK_32, 256, kJpeg, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TiffRowsPerStrip(c.format, c.width, c.compression), c.expected) << c.name;
    }
}

// A Photoshop image resource: signature, identifier, padded Pascal name, size, padded data.
std::vector<uint8_t> Resource(uint16_t id, const std::string& name,
                              const std::vector<uint8_t>& data, const char* signature = "8BIM") {
    // Builds the layout the patch walks. The identifier and the 32-bit data size are big-endian,
    // and the name is a length byte plus text padded to an even total. The data is padded to an
    // even length, and that pad byte is not counted in the size.
    std::vector<uint8_t> bytes(signature, signature + 4);
    bytes.push_back(static_cast<uint8_t>(id >> 8));
    bytes.push_back(static_cast<uint8_t>(id));
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    // The length byte plus the text must be even: an empty name gets one pad byte, "ab" (3 bytes)
    // gets one, and "abc" (4 bytes) gets none.
    if ((name.size() + 1) % 2 != 0) {
        bytes.push_back(0);
    }
    const uint32_t size = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(size >> shift));
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() % 2 != 0) {
        bytes.push_back(0);
    }
    return bytes;
}

// Joins byte vectors in order, both for blocks of several resources and for the expected
// concatenation of decoded rows.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// ResolutionInfo of 72 dpi: 16.16 horizontal resolution, two 16-bit units, the same again.
const std::vector<uint8_t> kResolutionInfo72 = {0, 72, 0, 0, 0, 1, 0, 2, 0, 72, 0, 0, 0, 2, 0, 1};
// The same at 300 by 150 dpi (300 x 65536 = 0x012C0000, 150 x 65536 = 0x00960000).
const std::vector<uint8_t> kResolutionInfo300x150 = {0x01, 0x2C, 0, 0, 0, 1, 0, 2,
                                                     0x00, 0x96, 0, 0, 0, 2, 0, 1};

// The patch writes x and y as 16.16 fixed point at data offsets 0 and 8 of each 0x03ED resource,
// leaving the units and every other resource alone. The cases show that it steps over odd-sized
// data and both name paddings, patches repeated resources, and needs only 12 data bytes. They also
// show that it skips 8-byte data entirely and stops walking at a signature other than 8BIM.
TEST(PhotoshopResolutionPatch, ReplacesBothResolutionsOfEveryResolutionInfo) {
    const std::vector<uint8_t> other = Resource(0x0404, "", {1, 2, 3, 4, 5});
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        double x;
        double y;
        std::vector<uint8_t> expected;
    };
    // 299.5 x 65536 = 0x012B8000, so the horizontal bytes become 01 2B 80 00.
    const Case cases[] = {
        {"single", Resource(0x03ED, "", kResolutionInfo72), 300.0, 150.0,
         Resource(0x03ED, "", kResolutionInfo300x150)},
        {"fraction truncated", Resource(0x03ED, "", kResolutionInfo72), 299.5, 150.0,
         Resource(0x03ED, "", {0x01, 0x2B, 0x80, 0, 0, 1, 0, 2, 0x00, 0x96, 0, 0, 0, 2, 0, 1})},
        {"after an odd-sized resource and names of both paddings",
         Concat({other, Resource(0x0405, "ab", {7}), Resource(0x03ED, "abc", kResolutionInfo72)}),
         300.0, 150.0,
         Concat({other, Resource(0x0405, "ab", {7}),
                 Resource(0x03ED, "abc", kResolutionInfo300x150)})},
        {"twice",
         Concat({Resource(0x03ED, "", kResolutionInfo72), Resource(0x03ED, "", kResolutionInfo72)}),
         300.0, 150.0,
         Concat({Resource(0x03ED, "", kResolutionInfo300x150),
                 Resource(0x03ED, "", kResolutionInfo300x150)})},
        {"twelve bytes reach the vertical value",
         Resource(0x03ED, "",
                  std::vector<uint8_t>(kResolutionInfo72.begin(), kResolutionInfo72.begin() + 12)),
         300.0, 150.0,
         Resource(0x03ED, "",
                  std::vector<uint8_t>(kResolutionInfo300x150.begin(),
                                       kResolutionInfo300x150.begin() + 12))},
        {"too short to hold both values", Resource(0x03ED, "", {0, 72, 0, 0, 0, 1, 0, 2}), 300.0,
         150.0, Resource(0x03ED, "", {0, 72, 0, 0, 0, 1, 0, 2})},
        {"walk stops at a foreign signature",
         Concat({Resource(0x0404, "", {1, 2}, "8BIX"), Resource(0x03ED, "", kResolutionInfo72)}),
         300.0, 150.0,
         Concat({Resource(0x0404, "", {1, 2}, "8BIX"), Resource(0x03ED, "", kResolutionInfo72)})},
    };
    // Each case patches a copy because the table is const, and the whole block is compared, so any
    // stray write shows.
    for (const Case& c : cases) {
        std::vector<uint8_t> block = c.block;
        PatchPhotoshopResolution(block, c.x, c.y);
        EXPECT_EQ(block, c.expected) << c.name;
    }
}

// A resource whose size field runs past the end is left unchanged. So is every prefix of that
// block, from empty up to one byte short, which covers cuts inside the signature, the name, the
// size field and the data.
TEST(PhotoshopResolutionPatch, LeavesResourcesThatRunPastTheEnd) {
    std::vector<uint8_t> block = Resource(0x03ED, "", kResolutionInfo72);
    block[9] = 40; // the size now claims 40 bytes of 16
    const std::vector<uint8_t> original = block;
    PatchPhotoshopResolution(block, 300.0, 300.0);
    EXPECT_EQ(block, original);
    for (size_t cut = 0; cut < original.size(); ++cut) {
        std::vector<uint8_t> truncated(original.begin(), original.begin() + cut);
        const std::vector<uint8_t> before = truncated;
        PatchPhotoshopResolution(truncated, 300.0, 300.0);
        EXPECT_EQ(truncated, before) << cut;
    }
}

// Empty fixture; everything it adds comes from CodecTest.
class TifEncoderTest : public CodecTest {};

std::vector<std::vector<uint8_t>> RandomRows(PixelFormat format, uint32_t width, uint32_t height,
                                             unsigned seed) {
    // The fixed seed makes the rows repeatable, and each byte keeps the low 8 bits of a 32-bit
    // draw. Row length comes from GetRowBytes, so every format's row is exactly full.
    std::mt19937 random(seed);
    std::vector<std::vector<uint8_t>> rows(height);
    for (std::vector<uint8_t>& row : rows) {
        row.resize(static_cast<size_t>(GetRowBytes(width, format)));
        for (uint8_t& byte : row) {
            byte = static_cast<uint8_t>(random());
        }
    }
    return rows;
}

// Covers 8 formats, both byte orders and the lossless settings automatic, LZW and zip, 48 files in
// all. JPEG is left out because the bytes must come back unchanged.
TEST_F(TifEncoderTest, EveryWrittenFormatReadsBackIdentically) {
    const PixelFormat formats[] = {PF_GRAY_8,  PF_BGR_24, PF_ARGB_32, PF_CMYK_32,
                                   PF_GRAY_16, PF_BGR_48, PF_ARGB_64, PF_CMYK_64};
    // Incremented for each file, so no two combinations encode the same rows.
    unsigned seed = 1;
    for (PixelFormat format : formats) {
        for (char byteOrder : {'l', 'b'}) {
            for (int compression : {-1, 1, 2}) {
                SCOPED_TRACE(std::string(GetPixelFormatInfo(format).name) + " " + byteOrder +
                             " compression " + std::to_string(compression));
                tifftest::SaveSettingsScope settings(compression, byteOrder);
                ImageInfo info = MakeInfo(7, 5, format);
                // Unassociated alpha must survive the round trip for formats with alpha; for the
                // other formats the kind is set but not checked.
                info.SetAlphaKind(ALPHA_UNASSOCIATED);
                const auto rows = RandomRows(format, 7, 5, seed++);
                std::vector<uint8_t> file;
                ASSERT_TRUE(tifftest::EncodeTif(info, rows, file)) << LastCodecMessage.GetText();
                ImageInfo read;
                std::vector<uint8_t> decoded;
                ASSERT_TRUE(tifftest::DecodeTifNative(file, read, decoded))
                    << LastCodecMessage.GetText();
                EXPECT_EQ(read.GetPixelFormat(), format);
                // DecodeTifNative returns all rows in one buffer, so the five input rows are
                // joined for the comparison.
                EXPECT_EQ(decoded, Concat({rows[0], rows[1], rows[2], rows[3], rows[4]}));
                if (FormatHasAlpha(format)) {
                    EXPECT_EQ(read.GetAlphaKind(), ALPHA_UNASSOCIATED);
                }
            }
        }
    }
}

// Reads every tag back with libtiff for a 50 x 60 image at 299.5 by 150.25 dpi. The compression
// column repeats the choices tested above, and the rows-per-strip column follows the 8192-byte
// rule.
TEST_F(TifEncoderTest, FieldsFollowTheFormatTheSettingsAndTheDescription) {
    struct Case {
        const char* name;
        PixelFormat format;
        int setting;
        int alphaKind;
        uint16_t bits;
        uint16_t photometric;
        uint16_t samples;
        uint16_t compression;
        uint32_t rowsPerStrip;
        // Alpha kind 1 is expected to give ExtraSamples 1, kind 0 gives 0, and the unknown kind 7
        // gives no field at all.
        int extraSample; // -1: no ExtraSamples field
    };
    // 50 pixels: 8192 / 150 = 54 rows of RGB, 56 under JPEG; 8192 / 200 = 40 of ARGB.
    const Case cases[] = {
        {"rgb as jpeg", PF_BGR_24, 3, 0, 8, PHOTOMETRIC_RGB, 3, kJpeg, 56, -1},
        {"argb asked as jpeg", PF_ARGB_32, 3, 1, 8, PHOTOMETRIC_RGB, 4, kDeflate, 40, 1},
        {"rgb48 asked as jpeg", PF_BGR_48, 3, 0, 16, PHOTOMETRIC_RGB, 3, kNone, 27, -1},
        {"gray as lzw", PF_GRAY_8, 1, 0, 8, PHOTOMETRIC_MINISBLACK, 1, kLzw, 163, -1},
        {"cmyk64", PF_CMYK_64, -1, 0, 16, PHOTOMETRIC_SEPARATED, 4, kNone, 20, -1},
        {"argb64 unspecified alpha", PF_ARGB_64, 0, 0, 16, PHOTOMETRIC_RGB, 4, kNone, 20, 0},
        {"argb with an unknown alpha kind", PF_ARGB_32, 0, 7, 8, PHOTOMETRIC_RGB, 4, kNone, 40, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tifftest::SaveSettingsScope settings(c.setting, 'l', 80);
        ImageInfo info = MakeInfo(50, 60, c.format, 299.5, 150.25);
        info.SetAlphaKind(c.alphaKind);
        std::vector<uint8_t> file;
        ASSERT_TRUE(tifftest::EncodeTif(info, RandomRows(c.format, 50, 60, 7), file));
        // InspectTiff hands the callback an open libtiff handle. Every variable starts at zero, so
        // a missing tag shows up as 0 rather than garbage.
        ASSERT_TRUE(tifftest::InspectTiff(file, [&](TIFF* t) {
            uint32_t width = 0, height = 0, rowsPerStrip = 0;
            uint16_t bits = 0, photometric = 0, samples = 0, compression = 0, orientation = 0,
                     planar = 0, unit = 0, extraCount = 0;
            uint16_t* extra = nullptr;
            float x = 0, y = 0;
            TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
            TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
            TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bits);
            TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
            TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
            TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
            TIFFGetField(t, TIFFTAG_ORIENTATION, &orientation);
            TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
            TIFFGetField(t, TIFFTAG_XRESOLUTION, &x);
            TIFFGetField(t, TIFFTAG_YRESOLUTION, &y);
            TIFFGetField(t, TIFFTAG_PLANARCONFIG, &planar);
            TIFFGetField(t, TIFFTAG_RESOLUTIONUNIT, &unit);
            // ExtraSamples yields a count plus a pointer into libtiff's own storage, which is read
            // only inside this callback.
            const bool hasExtra = TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1;
            EXPECT_EQ(width, 50u);
            EXPECT_EQ(height, 60u);
            EXPECT_EQ(bits, c.bits);
            EXPECT_EQ(photometric, c.photometric);
            EXPECT_EQ(samples, c.samples);
            EXPECT_EQ(compression, c.compression);
            EXPECT_EQ(orientation, 1);
            EXPECT_EQ(rowsPerStrip, c.rowsPerStrip);
            EXPECT_FLOAT_EQ(x, 299.5f);
            EXPECT_FLOAT_EQ(y, 150.25f);
            EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
            EXPECT_EQ(unit, RESUNIT_INCH);
            // A field present with a count of 0 is still accepted as no extra sample.
            if (c.extraSample < 0) {
                EXPECT_FALSE(hasExtra && extraCount > 0);
            } else {
                ASSERT_TRUE(hasExtra);
                ASSERT_EQ(extraCount, 1);
                EXPECT_EQ(extra[0], c.extraSample);
            }
        }));
    }
}

// A TIFF header begins with II for little-endian or MM for big-endian. The size is asserted first,
// so a short file fails instead of reading past its end.
TEST_F(TifEncoderTest, ByteOrderSettingChoosesTheFileHeader) {
    struct Case {
        char setting;
        const char* header;
    };
    for (const Case& c : {Case{'b', "MM"}, Case{'l', "II"}}) {
        tifftest::SaveSettingsScope settings(-1, c.setting);
        std::vector<uint8_t> file;
        ASSERT_TRUE(tifftest::EncodeTif(MakeInfo(2, 1, PF_GRAY_8), {{1, 2}}, file));
        ASSERT_GE(file.size(), 4u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 2), c.header);
    }
}

// The ICC profile must come back byte for byte. The Photoshop block must come back with its
// ResolutionInfo rewritten to the image's 300 by 150 dpi, while the 0x0404 resource stays
// unchanged.
TEST_F(TifEncoderTest, IccProfileAndPatchedPhotoshopResourcesAreWritten) {
    const std::vector<uint8_t> icc(200, 0x5A);
    const std::vector<uint8_t> photoshop =
        Concat({Resource(0x0404, "", {1, 2, 3}), Resource(0x03ED, "", kResolutionInfo72)});
    ImageInfo info = MakeInfo(3, 2, PF_BGR_24, 300.0, 150.0);
    info.SetIccProfile(icc.data(), static_cast<int>(icc.size()), IxaString("sRGB"));
    info.SetPhotoshopResources(photoshop.data(), static_cast<int>(photoshop.size()));
    std::vector<uint8_t> file;
    ASSERT_TRUE(tifftest::EncodeTif(info, RandomRows(PF_BGR_24, 3, 2, 3), file));
    // Count and data are reused for both tags; data points into libtiff's storage, so each result
    // is copied into a vector before the next call.
    ASSERT_TRUE(tifftest::InspectTiff(file, [&](TIFF* t) {
        uint32_t count = 0;
        uint8_t* data = nullptr;
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_ICCPROFILE, &count, &data));
        EXPECT_EQ(std::vector<uint8_t>(data, data + count), icc);
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_PHOTOSHOP, &count, &data));
        EXPECT_EQ(std::vector<uint8_t>(data, data + count),
                  Concat({Resource(0x0404, "", {1, 2, 3}),
                          Resource(0x03ED, "", kResolutionInfo300x150)}));
    }));
}

// Begin maps PF_RGB_24 to the stored PF_BGR_24, and WriteLine converts each row without touching
// the caller's buffer.
TEST_F(TifEncoderTest, RowsInOtherFormatsAreConvertedToTheNearestStoredOne) {
    codectest::DiskRecord record;
    TifEncoder encoder;
    ASSERT_TRUE(encoder.Begin(codectest::NewRecordingFile(record), MakeInfo(2, 1, PF_RGB_24)));
    EXPECT_EQ(encoder.GetChosenFormat(), PF_BGR_24);
    uint8_t bgr[6] = {3, 2, 1, 6, 5, 4}; // memory order of PF_RGB_24: blue, green, red
    ImageLine line(2, PF_RGB_24, bgr, nullptr);
    ASSERT_TRUE(encoder.WriteLine(line));
    ASSERT_TRUE(encoder.End());
    EXPECT_EQ(bgr[0], 3) << "the caller's row is left alone";
    ImageInfo read;
    std::vector<uint8_t> rows;
    ASSERT_TRUE(tifftest::DecodeTifNative(record.bytes, read, rows));
    // The decoded native row is 1 2 3 4 5 6, the bytes given reversed within each pixel.
    EXPECT_EQ(rows, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

// A one-row gray image 65501 pixels wide must pass Begin, WriteLine and End, and
// SupportsLargeImages must report true.
TEST_F(TifEncoderTest, WidthsBeyondTheCommonLimitAreAccepted) {
    codectest::DiskRecord record;
    TifEncoder encoder;
    EXPECT_TRUE(encoder.SupportsLargeImages());
    ASSERT_TRUE(encoder.Begin(codectest::NewRecordingFile(record), MakeInfo(65501, 1, PF_GRAY_8)));
    std::vector<uint8_t> row(65501, 9);
    ASSERT_TRUE(encoder.WriteLine(ImageLine(65501, PF_GRAY_8, row.data(), nullptr)));
    EXPECT_TRUE(encoder.End());
}

// Each budget of bytes left on the recording disk must make the overall result false, whatever
// step runs out, and the file must still be closed.
TEST_F(TifEncoderTest, FullDiskFailsTheEncoderWithoutCrashing) {
    for (int64_t space : {4, 8, 100, 300, 1000}) {
        SCOPED_TRACE(space);
        codectest::DiskRecord record;
        record.spaceLeft = space;
        TifEncoder encoder;
        bool ok = encoder.Begin(codectest::NewRecordingFile(record), MakeInfo(100, 5, PF_GRAY_8));
        std::vector<uint8_t> row(100, 1);
        // Writing stops at the first failed line.
        for (int y = 0; y < 5 && ok; ++y) {
            ok = encoder.WriteLine(ImageLine(100, PF_GRAY_8, row.data(), nullptr));
        }
        // End is evaluated before ok, so it still runs after a failed Begin or write.
        ok = encoder.End() && ok;
        EXPECT_FALSE(ok);
        EXPECT_TRUE(record.closed);
    }
}

// A smooth gradient must stay within 6 levels per sample at quality 100, and quality 5 must give a
// smaller file than quality 100.
TEST_F(TifEncoderTest, JpegCompressionKeepsThePictureAndHonoursItsQuality) {
    const uint32_t width = 64;
    const uint32_t height = 48;
    std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(width * 3));
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // x * 4 reaches 252 and y * 5 reaches 235, so neither wraps in a byte.
            rows[y][x * 3] = static_cast<uint8_t>(x * 4);
            rows[y][x * 3 + 1] = static_cast<uint8_t>(y * 5);
            rows[y][x * 3 + 2] = 128;
        }
    }
    std::vector<uint8_t> best;
    std::vector<uint8_t> worst;
    {
        tifftest::SaveSettingsScope settings(3, 'l', 100);
        ASSERT_TRUE(tifftest::EncodeTif(MakeInfo(width, height, PF_BGR_24), rows, best));
    }
    {
        tifftest::SaveSettingsScope settings(3, 'l', 5);
        ASSERT_TRUE(tifftest::EncodeTif(MakeInfo(width, height, PF_BGR_24), rows, worst));
    }
    EXPECT_LT(worst.size(), best.size());
    ImageInfo read;
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(tifftest::DecodeTifNative(best, read, decoded)) << LastCodecMessage.GetText();
    ASSERT_EQ(decoded.size(), static_cast<size_t>(width) * height * 3);
    int largest = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t i = 0; i < width * 3; ++i) {
            // The bytes promote to int before subtracting, so the difference can be negative and
            // abs gives the error.
            largest = std::max(largest, std::abs(decoded[y * width * 3 + i] - rows[y][i]));
        }
    }
    EXPECT_LE(largest, 6);
}

// Writes 40 files (5 formats, both byte orders, all four settings) with associated alpha and runs
// libtiff's tiffinfo with -D, which also reads the image data. Each file must give exit status 0
// and no error or warning text.
TEST_F(TifEncoderTest, WrittenFilesPassTheLibraryTools) {
    for (PixelFormat format : {PF_GRAY_8, PF_BGR_24, PF_ARGB_32, PF_CMYK_32, PF_CMYK_64}) {
        for (char byteOrder : {'l', 'b'}) {
            for (int compression : {-1, 1, 2, 3}) {
                SCOPED_TRACE(std::string(GetPixelFormatInfo(format).name) + " " + byteOrder +
                             std::to_string(compression));
                tifftest::SaveSettingsScope settings(compression, byteOrder);
                ImageInfo info = MakeInfo(40, 30, format);
                info.SetAlphaKind(ALPHA_ASSOCIATED);
                std::vector<uint8_t> file;
                ASSERT_TRUE(tifftest::EncodeTif(info, RandomRows(format, 40, 30, 11), file));
                const TempFolder folder;
                const std::string path = folder / "tools.tif";
                WriteWholeFile(path, file);
                // The shell echo appends the exit status so it can be found in the captured output
                // next to stderr.
                const std::string report =
                    RunCommand("tiffinfo -D " + Quoted(path) + " 2>&1; echo status $?");
                EXPECT_NE(report.find("status 0"), std::string::npos) << report;
                // Searching for rror and arning catches both capitalised and lower-case messages.
                EXPECT_EQ(report.find("rror"), std::string::npos) << report;
                EXPECT_EQ(report.find("arning"), std::string::npos) << report;
            }
        }
    }
}

// Decodes a sample file, splits its pixel buffer into rows of GetBytesPerLine bytes, encodes them
// with the decoded ImageInfo and decodes again. Pixels and ICC size must match, and the horizontal
// resolution must read back as 96.
TEST_F(TifEncoderTest, SampleSurvivesARoundTrip) {
    ImageInfo info;
    std::vector<uint8_t> rows;
    ASSERT_TRUE(tifftest::DecodeTifNative(
        codectest::ReadFileBytes(codectest::SamplePath("hopper.iccprofile.tif")), info, rows));
    const size_t rowBytes = static_cast<size_t>(info.GetBytesPerLine());
    std::vector<std::vector<uint8_t>> split;
    for (size_t at = 0; at < rows.size(); at += rowBytes) {
        split.emplace_back(rows.begin() + static_cast<long>(at),
                           rows.begin() + static_cast<long>(at + rowBytes));
    }
    std::vector<uint8_t> file;
    ASSERT_TRUE(tifftest::EncodeTif(info, split, file));
    ImageInfo again;
    std::vector<uint8_t> rowsAgain;
    ASSERT_TRUE(tifftest::DecodeTifNative(file, again, rowsAgain));
    EXPECT_EQ(rowsAgain, rows);
    ASSERT_TRUE(again.HasIccProfile());
    EXPECT_EQ(again.GetIccSize(), info.GetIccSize());
    EXPECT_DOUBLE_EQ(again.GetResolutionX(), 96.0);
}

// Deflate files keep the identifier the readers of old know; the library remarks on it for
// every such file, which tells the user nothing and stood in for the reason of a failed save.
TEST_F(TifEncoderTest, DeflateFilesAreWrittenWithoutTheLibrarysRemark) {
    // Zip setting, so the encoder writes Deflate data.
    tifftest::SaveSettingsScope settings(2, 'l', 80);
    const ImageInfo info = MakeInfo(50, 60, PF_BGR_24, 72.0, 72.0);
    const auto rows = RandomRows(PF_BGR_24, 50, 60, 5);
    // ReportCounter tallies the warnings and errors reported during encoding in static members.
    codectest::ReportCounter::Install();
    std::vector<uint8_t> file;
    ASSERT_TRUE(tifftest::EncodeTif(info, rows, file));
    // gtest evaluates the streamed text only when the expectation fails, so front() is read only
    // after a warning was counted.
    EXPECT_EQ(codectest::ReportCounter::warnings, 0)
        << codectest::ReportCounter::warningTexts.front();
    EXPECT_EQ(codectest::ReportCounter::errors, 0);
    // Also confirms that the file carries the older Deflate identifier 32946.
    ASSERT_TRUE(tifftest::InspectTiff(file, [](TIFF* t) {
        uint16_t compression = 0;
        TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
        EXPECT_EQ(compression, kDeflate);
    }));
}

} // namespace
