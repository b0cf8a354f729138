/*
 * Exercises row-level pixel conversion and the byte helpers around it. Every conversion goes
 * through the local Convert helper, which sizes the destination to exactly one unpadded row and
 * pre-fills it with 0xEE, so that overruns and untouched padding bits both show up; expected bytes
 * are worked out by hand. Further tests check that long palette rows match single-pixel
 * conversions, and sweep every pair of valid formats through IxaImage for black, white, primaries
 * and alpha. The last two tests check CopyRows with separate strides and the little-endian Fill
 * and BytesEqual helpers.
 */
#include "imagelib/PixelRows.h"
#include "imagelib/IxaImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Returns a vector exactly GetRowBytes(count, to) bytes long; bytes the conversion does not write
// keep 0xEE.
std::vector<uint8_t> Convert(const std::vector<uint8_t>& source, PixelFormat from, PixelFormat to,
                             int count, const uint32_t* palette = nullptr) {
    // Exactly the row's bytes, so that the sanitizer sees any write past the row.
    std::vector<uint8_t> destination(static_cast<size_t>(GetRowBytes(count, to)), 0xEE);
    ConvertPixelRow(source.data(), destination.data(), from, to, count, palette);
    return destination;
}

// path names the case in failure output; source and expected are raw row bytes, with 16-bit
// samples stored low byte first and the RGB formats storing blue first, while BGR formats store
// red first.
struct RowCase {
    const char* path;
    PixelFormat from;
    PixelFormat to;
    int count;
    std::vector<uint8_t> source;
    std::vector<uint8_t> expected;
};

TEST(PixelRowsTest, ConversionPathsGiveHandWorkedBytes) {
    // Worked examples: widening 8 to 16 bits repeats the byte (0x80 becomes 0x8080); 565 keeps the
    // top 5, 6 and 5 bits, so B 0x08, G 0x80, R 0xFF give 1 | 32 << 5 | 31 << 11 = 0xFC01, stored
    // low byte first; CMYK to RGB subtracts with a floor of zero, R = 255 - (C + K), so C 0x10
    // with K 0x40 gives 0xAF and C 0xC0 with K 0x80 gives 0; RGB to CMYK takes K = 255 - max =
    // 0x7F, then each of C, M and Y is 255 - channel - K.
    const RowCase cases[] = {
        {"equal copy", PF_RGB_24, PF_RGB_24, 2, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {"equal sub-byte copy", PF_GRAY_1, PF_GRAY_1, 10, {0xA5, 0x03}, {0xA5, 0x03}},
        {"8 to 16 bits",
         PF_RGB_24,
         PF_RGB_48,
         1,
         {0x10, 0x80, 0xFF},
         {0x10, 0x10, 0x80, 0x80, 0xFF, 0xFF}},
        {"16 to 8 bits keeps the high byte",
         PF_RGB_48,
         PF_RGB_24,
         1,
         {0xAB, 0x12, 0x56, 0x34, 0xEE, 0xFF},
         {0x12, 0x34, 0xFF}},
        {"8 to 16 bits with alpha",
         PF_ARGB_32,
         PF_ARGB_64,
         1,
         {1, 2, 3, 0x80},
         {1, 1, 2, 2, 3, 3, 0x80, 0x80}},
        {"gray alpha 8 to 16",
         PF_GRAY_ALPHA_8,
         PF_GRAY_ALPHA_16,
         1,
         {0x40, 0x80},
         {0x40, 0x40, 0x80, 0x80}},
        {"32-bit RGB to 48-bit copies three channels",
         PF_RGB_32,
         PF_RGB_48,
         1,
         {1, 2, 3, 0x99},
         {1, 1, 2, 2, 3, 3}},
        {"CMYK 8 to 16 bits",
         PF_CMYK_32,
         PF_CMYK_64,
         1,
         {0x10, 0x20, 0x30, 0x40},
         {0x10, 0x10, 0x20, 0x20, 0x30, 0x30, 0x40, 0x40}},
        {"24-bit RGB to 64-bit ARGB is drawn: opaque",
         PF_RGB_24,
         PF_ARGB_64,
         1,
         {0x30, 0x20, 0x10},
         {0x30, 0x30, 0x20, 0x20, 0x10, 0x10, 0xFF, 0xFF}},
        {"drawing path to 565", PF_RGB_24, PF_RGB_565, 1, {0x08, 0x80, 0xFF}, {0x01, 0xFC}},
        {"RGB to BGR swaps", PF_RGB_24, PF_BGR_24, 2, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
        {"padding never becomes alpha",
         PF_RGB_32,
         PF_ARGB_32,
         2,
         {1, 2, 3, 0, 4, 5, 6, 0x10},
         {1, 2, 3, 0xFF, 4, 5, 6, 0xFF}},
        {"444 to 4444 is opaque", PF_RGB_444, PF_ARGB_4444, 1, {0x23, 0x01}, {0x23, 0xF1}},
        {"555 to 1555 is opaque", PF_RGB_555, PF_ARGB_1555, 1, {0xFF, 0x7F}, {0xFF, 0xFF}},
        {"64-bit RGB to ARGB is opaque",
         PF_RGB_64,
         PF_ARGB_64,
         1,
         {1, 1, 2, 2, 3, 3, 0, 0},
         {1, 1, 2, 2, 3, 3, 0xFF, 0xFF}},
        // 8-bit gray with alpha is not 16-bit gray: gray 0x40 widens to 0x4040.
        {"gray alpha 8 to gray 16", PF_GRAY_ALPHA_8, PF_GRAY_16, 1, {0x40, 0x80}, {0x40, 0x40}},
        {"gray 16 to gray alpha 8", PF_GRAY_16, PF_GRAY_ALPHA_8, 1, {0x34, 0x12}, {0x12, 0xFF}},
        {"CMYK to RGB",
         PF_CMYK_32,
         PF_RGB_24,
         2,
         {0x10, 0x20, 0x30, 0x40, 0xC0, 0, 0, 0x80},
         {0x8F, 0x9F, 0xAF, 0x7F, 0x7F, 0}},
        {"RGB to CMYK", PF_RGB_24, PF_CMYK_32, 1, {0x20, 0x40, 0x80}, {0, 0x40, 0x60, 0x7F}},
        {"16-bit CMYK to 48-bit RGB",
         PF_CMYK_64,
         PF_RGB_48,
         1,
         {0x00, 0x10, 0x00, 0x20, 0, 0, 0x00, 0x01},
         {0xFF, 0xFE, 0xFF, 0xDE, 0xFF, 0xEE}},
        {"gray weights, 8 bits",
         PF_RGB_24,
         PF_GRAY_8,
         3,
         {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0},
         {83, 107, 63}},
        {"gray weights, 16 bits", PF_RGB_24, PF_GRAY_16, 1, {0, 0, 0xFF}, {0xBF, 0x40}},
        {"gray weights from 48 bits",
         PF_RGB_48,
         PF_GRAY_16,
         1,
         {0, 0, 0, 0, 0xFF, 0xFF},
         {0xFF, 0x53}},
        // Bits past the last pixel keep the destination's 0xEE.
        {"gray to 1 bit",
         PF_GRAY_8,
         PF_GRAY_1,
         10,
         {0, 0xFF, 0x80, 0x7F, 0, 0, 0, 0xFF, 0xFF, 0},
         {0x86, 0xED}},
        {"1 bit to RGB", PF_GRAY_1, PF_RGB_24, 2, {0x02}, {0, 0, 0, 0xFF, 0xFF, 0xFF}},
    };
    // Gray is (R x 21 + G x 27 + B x 16) >> 6, so pure red gives 0xFF x 21 >> 6 = 83 at 8 bits and
    // 0xFFFF x 21 >> 6 = 0x53FF from 48 bits; the 1-bit target packs low bit first and sets values
    // of 0x80 and above, so the first eight pixels set bits 1, 2 and 7, giving 0x86.
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Convert(c.source, c.from, c.to, c.count), c.expected);
    }
}

// Palette entries are ARGB values; every entry left unset is opaque black, so index 0 comes out as
// 0, 0, 0 with alpha 0xFF, and entry 3 carries alpha 0x80 that only the ARGB target keeps.
TEST(PixelRowsTest, PaletteIndicesLookUpTheirColours) {
    std::vector<uint32_t> palette(256, 0xFF000000);
    palette[1] = 0xFF112233;
    palette[2] = 0xFF445566;
    palette[3] = 0x80778899;
    // 4-bit indices, low nibble first: 1, 2, 3, 0.
    EXPECT_EQ(Convert({0x21, 0x03}, PF_PALETTE_4, PF_ARGB_32, 4, palette.data()),
              (std::vector<uint8_t>{0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0xFF, 0x99, 0x88,
                                    0x77, 0x80, 0, 0, 0, 0xFF}));
    // Only three of the four indices are converted here; BGR_24 puts red first, the reverse of
    // ARGB_32's byte order.
    EXPECT_EQ(Convert({0x21, 0x03}, PF_PALETTE_4, PF_BGR_24, 3, palette.data()),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99}));
    // 1-bit indices: bits 0 .. 7 of 0b10110010 are 0, 1, 0, 0, 1, 1, 0, 1.
    EXPECT_EQ(
        Convert({0xB2}, PF_PALETTE_1, PF_RGB_24, 8, palette.data()),
        (std::vector<uint8_t>{0,    0,    0,    0x33, 0x22, 0x11, 0, 0, 0, 0,    0,    0,
                              0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0, 0, 0, 0x33, 0x22, 0x11}));
    // (0x77 x 21 + 0x88 x 27 + 0x99 x 16) >> 6 = 134, (0x44 x 21 + 0x55 x 27 + 0x66 x 16) >> 6
    // = 83.
    EXPECT_EQ(Convert({3, 2}, PF_PALETTE_8, PF_GRAY_8, 2, palette.data()),
              (std::vector<uint8_t>{134, 83}));
    // 2-bit indices: 3, 0, 1, 2; in 565: (14, 34, 19), black, (2, 8, 6), (8, 21, 12).
    EXPECT_EQ(Convert({0x93}, PF_PALETTE_2, PF_RGB_565, 4, palette.data()),
              (std::vector<uint8_t>{0x53, 0x74, 0x00, 0x00, 0x06, 0x11, 0xAC, 0x42}));
}

// Sets pixels on both sides of 4096 and 8192 and the last of 10001 pixels, then checks each one
// and its neighbour after expansion to RGB_24 and after repacking to 1-bit gray, so a pixel
// shifted or dropped anywhere along a long row shows up.
TEST(PixelRowsTest, LongPaletteRowsKeepEveryPixelInPlace) {
    const uint32_t palette[2] = {0xFF000000, 0xFFFFFFFF};
    constexpr int kCount = 10001;
    // One bit per pixel, rounded up to 1251 bytes; pixel i sits at bit i % 8 of byte i / 8.
    std::vector<uint8_t> indices((kCount + 7) / 8, 0);
    for (int i : {0, 4095, 4096, 8191, 8192, 10000}) {
        indices[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    const std::vector<uint8_t> rgb = Convert(indices, PF_PALETTE_1, PF_RGB_24, kCount, palette);
    const std::vector<uint8_t> bits = Convert(indices, PF_PALETTE_1, PF_GRAY_1, kCount, palette);
    for (int i : {0, 1, 4094, 4095, 4096, 4097, 8191, 8192, 9999, 10000}) {
        SCOPED_TRACE(i);
        const bool set = (indices[i / 8] >> (i % 8)) & 1;
        // Offset 3i + 1 is the green byte of pixel i; black and white have equal channels, so any
        // one byte decides.
        EXPECT_EQ(rgb[3 * static_cast<size_t>(i) + 1], set ? 0xFF : 0x00);
        EXPECT_EQ((bits[i / 8] >> (i % 8)) & 1, set ? 1 : 0);
    }
}

// Rows longer than their palette convert each colour once; every pixel must come out as it
// does alone, in every format of whole bytes.
TEST(PixelRowsTest, LongPaletteRowsGiveEachPixelAsItComesAlone) {
    // Entry i is opaque with a colour stepped by 0x010307 per index; only entry 5 is translucent,
    // with alpha 0x40.
    std::vector<uint32_t> palette(256);
    for (size_t i = 0; i < palette.size(); ++i) {
        palette[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010307u);
    }
    palette[5] = 0x40A0B0C0u;
    // 300 pixels with indices i x 7 + 5 wrapping modulo 256, so the row is longer than the palette
    // and repeats indices.
    constexpr int kCount = 300;
    std::vector<uint8_t> indices(kCount);
    for (int i = 0; i < kCount; ++i) {
        indices[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + 5);
    }
    for (PixelFormat to = 0; to < kPixelFormatCount; ++to) {
        // Sub-byte targets are skipped because their pixels do not start on a byte, and the
        // comparison below finds pixel i at byte pixelBytes x i.
        if (!IsValidPixelFormat(to) || GetBitsPerPixel(to) % 8 != 0) {
            continue;
        }
        SCOPED_TRACE(::testing::Message() << "format " << to);
        const size_t pixelBytes = static_cast<size_t>(GetBitsPerPixel(to) / 8);
        const std::vector<uint8_t> row = Convert(indices, PF_PALETTE_8, to, kCount, palette.data());
        for (int i = 0; i < kCount; ++i) {
            const std::vector<uint8_t> alone =
                Convert({indices[static_cast<size_t>(i)]}, PF_PALETTE_8, to, 1, palette.data());
            // ASSERT ends the whole test at the first differing pixel, which keeps the output
            // short; the enclosing trace names the format.
            ASSERT_TRUE(std::equal(alone.begin(), alone.end(), row.begin() + pixelBytes * i))
                << "pixel " << i;
        }
    }
}

// Every pair of formats: black and white survive, primaries survive where both formats hold
// colour, and a format without alpha gives opaque alpha.
TEST(PixelRowsTest, SweepOverEveryPairOfFormats) {
    // Opaque black, white, red, green and blue as ARGB values; the first two must survive every
    // pair of formats.
    const uint32_t colours[] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const int count = static_cast<int>(std::size(colours));
    for (PixelFormat from = 0; from < kPixelFormatCount; ++from) {
        if (!IsValidPixelFormat(from)) {
            continue;
        }
        // The source row is built through SetPixelArgb, so it holds the source format's own
        // encoding of each colour.
        IxaImage source(count, 1, from);
        for (int i = 0; i < count; ++i) {
            source.SetPixelArgb(i, 0, colours[i]);
        }
        const PixelFormatInfo& fromInfo = GetPixelFormatInfo(from);
        for (PixelFormat to = 0; to < kPixelFormatCount; ++to) {
            if (!IsValidPixelFormat(to)) {
                continue;
            }
            SCOPED_TRACE(::testing::Message() << from << " -> " << to);
            // Sized to the unpadded row of count pixels in the target format.
            std::vector<uint8_t> row(static_cast<size_t>(GetRowBytes(count, to)));
            ConvertPixelRow(source.GetRow(0), row.data(), from, to, count, nullptr);
            // Wraps the converted bytes as a one-row image so GetPixelArgb can read them back,
            // whatever the target format.
            const IxaImage converted(row.data(), count, 1, to);
            const PixelFormatInfo& toInfo = GetPixelFormatInfo(to);
            // Gray formats have one colour channel and CMYK has four, so primaries are compared
            // only when both ends have three or more.
            const bool bothColour = fromInfo.colorChannels >= 3 && toInfo.colorChannels >= 3;
            for (int i = 0; i < count; ++i) {
                const uint32_t argb = converted.GetPixelArgb(i, 0);
                if (i < 2 || bothColour) {
                    // Only the low 24 bits are compared here; alpha is checked separately, and
                    // only when the target adds an alpha channel the source lacked.
                    EXPECT_EQ(argb & 0xFFFFFF, colours[i] & 0xFFFFFF) << "colour " << i;
                }
                if (!fromInfo.hasAlpha && toInfo.hasAlpha) {
                    EXPECT_EQ(argb >> 24, 0xFFu) << "alpha of colour " << i;
                }
            }
        }
    }
}

// Arguments are destination, source, bytes per row, row count, destination stride and source
// stride: 3 bytes from each 4-byte source row land at offsets 0 and 5, the source's padding byte 9
// is never copied, and the gaps in the destination stay 0.
TEST(PixelRowsTest, CopyRowsHonoursBothStrides) {
    const std::vector<uint8_t> source = {1, 2, 3, 9, 4, 5, 6, 9};
    std::vector<uint8_t> destination(10, 0);
    CopyRows(destination.data(), source.data(), 3, 2, 5, 4);
    EXPECT_EQ(destination, (std::vector<uint8_t>{1, 2, 3, 0, 0, 4, 5, 6, 0, 0}));
    std::vector<uint8_t> packed(6, 0);
    CopyRows(packed.data(), source.data(), 3, 2, 3, 4);
    EXPECT_EQ(packed, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // With equal strides and full-width rows the whole buffer is copied, padding included.
    std::vector<uint8_t> whole(8, 0);
    CopyRows(whole.data(), source.data(), 4, 2, 4, 4);
    EXPECT_EQ(whole, source);
}

// Each FillN writes count copies of an N-bit value, low byte first, from any byte offset, and
// writes nothing past the last copy, which is why byte 5 stays 0 after the 16-bit fill.
TEST(PixelRowsTest, FillsWriteLittleEndianCopies) {
    std::vector<uint8_t> bytes(17, 0);
    Fill16(bytes.data() + 1, 0xABCD, 2);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
              (std::vector<uint8_t>{0, 0xCD, 0xAB, 0xCD, 0xAB, 0}));
    Fill24(bytes.data(), 0x112233, 2);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 7),
              (std::vector<uint8_t>{0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0}));
    Fill32(bytes.data() + 3, 0x11223344, 1);
    EXPECT_EQ(bytes[3], 0x44);
    EXPECT_EQ(bytes[6], 0x11);
    // Two 6-byte copies cover bytes 1 to 12 and overwrite the earlier fills; byte 13 is never
    // written.
    Fill48(bytes.data() + 1, 0x112233445566ull, 2);
    EXPECT_EQ(bytes[1], 0x66);
    EXPECT_EQ(bytes[6], 0x11);
    EXPECT_EQ(bytes[7], 0x66);
    EXPECT_EQ(bytes[13], 0);
    // Two 8-byte copies cover bytes 1 to 16, while byte 0 still holds the 0x33 from the 24-bit
    // fill.
    Fill64(bytes.data() + 1, 0x1122334455667788ull, 2);
    EXPECT_EQ(bytes[1], 0x88);
    EXPECT_EQ(bytes[16], 0x11);
    EXPECT_EQ(bytes[0], 0x33);
    // The two copies at offsets 1 and 9 are equal, but a window shifted by one byte is not.
    EXPECT_TRUE(BytesEqual(bytes.data() + 1, bytes.data() + 9, 8));
    EXPECT_FALSE(BytesEqual(bytes.data(), bytes.data() + 1, 8));
}

} // namespace
