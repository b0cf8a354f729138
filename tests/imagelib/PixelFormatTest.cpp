/*
 * Checks the pixel format table against hand-written expectations: each layout's sizes, channel
 * counts, alpha flag, colour model and both names, which ids count as valid, which pairs match
 * once alpha is ignored, how default strides are padded, and which bits of a pixel value hold
 * alpha. Every test calls the free lookup functions directly and shares no state, so the tests can
 * run in any order.
 */
#include "imagelib/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One expected table record, written out by hand; hasAlpha holds 0 or 1 and is compared as an int
// against the info's field.
struct FormatRow {
    PixelFormat format;
    int bitsPerPixel;
    int bitsPerChannel;
    int channels;
    int colorChannels;
    int hasAlpha;
    ColorModel model;
    const char* name;
    const char* shownName;
};

// The display name may differ from the stored name: BGR layouts are shown as RGB, 32-bit RGB is
// shown as 24-bit RGB because its fourth byte is padding, and the palette and 32-bit CMYK names
// are shortened.
TEST(PixelFormatTest, TableRecordsMatchTheLayouts) {
    const FormatRow rows[] = {
        {PF_PALETTE_1, 1, 1, 1, 1, 0, kColorModelPalette, "2 colors paletted", "2 colors"},
        {PF_PALETTE_8, 8, 8, 1, 1, 0, kColorModelPalette, "256 colors paletted", "256 colors"},
        {PF_GRAY_2, 2, 2, 1, 1, 0, kColorModelGray, "2 bit grayscale", "2 bit grayscale"},
        {PF_GRAY_16, 16, 16, 1, 1, 0, kColorModelGray, "16 bit grayscale", "16 bit grayscale"},
        {PF_GRAY_ALPHA_8, 16, 8, 2, 1, 1, kColorModelGrayAlpha, "8 bit alpha-grayscale",
         "8 bit alpha-grayscale"},
        {PF_GRAY_ALPHA_16, 32, 16, 2, 1, 1, kColorModelGrayAlpha, "16 bit alpha-grayscale",
         "16 bit alpha-grayscale"},
        {PF_RGB_444, 16, 4, 3, 3, 0, kColorModelRgb, "12 bit RGB (444)", "12 bit RGB (444)"},
        {PF_ARGB_1555, 16, 5, 4, 3, 1, kColorModelArgb, "16 bit ARGB (1555)", "16 bit ARGB (1555)"},
        {PF_RGB_565, 16, 5, 3, 3, 0, kColorModelRgb, "16 bit RGB (565)", "16 bit RGB (565)"},
        {PF_BGR_24, 24, 8, 3, 3, 0, kColorModelBgr, "24 bit BGR", "24 bit RGB"},
        {PF_RGB_24, 24, 8, 3, 3, 0, kColorModelRgb, "24 bit RGB", "24 bit RGB"},
        {PF_RGB_32, 32, 8, 3, 3, 0, kColorModelRgb, "32 bit RGB", "24 bit RGB"},
        {PF_ARGB_32, 32, 8, 4, 3, 1, kColorModelArgb, "32 bit ARGB", "32 bit ARGB"},
        {PF_CMYK_32, 32, 8, 4, 4, 0, kColorModelCmyk, "32 bit CMYK", "CMYK"},
        {PF_BGR_48, 48, 16, 3, 3, 0, kColorModelBgr, "48 bit BGR", "48 bit RGB"},
        {PF_RGB_64, 64, 16, 3, 3, 0, kColorModelRgb, "64 bit RGB", "48 bit RGB"},
        {PF_ARGB_64, 64, 16, 4, 3, 1, kColorModelArgb, "64 bit ARGB", "64 bit ARGB"},
        {PF_CMYK_64, 64, 16, 4, 4, 0, kColorModelCmyk, "64 bit CMYK", "64 bit CMYK"},
    };
    for (const FormatRow& row : rows) {
        // Labels every failure inside this iteration with the format id, since one loop checks all
        // the rows.
        SCOPED_TRACE(row.format);
        const PixelFormatInfo& info = GetPixelFormatInfo(row.format);
        EXPECT_EQ(info.bitsPerPixel, row.bitsPerPixel);
        EXPECT_EQ(info.bitsPerChannel, row.bitsPerChannel);
        EXPECT_EQ(info.channels, row.channels);
        EXPECT_EQ(info.colorChannels, row.colorChannels);
        EXPECT_EQ(info.hasAlpha, row.hasAlpha);
        EXPECT_EQ(info.colorModel, row.model);
        EXPECT_STREQ(info.name, row.name);
        EXPECT_STREQ(GetPixelFormatDisplayName(row.format), row.shownName);
        EXPECT_TRUE(IsValidPixelFormat(row.format));
    }
}

TEST(PixelFormatTest, OnlyTheTwentySixLayoutsAreValid) {
    int valid = 0;
    // Scans three ids past each end of the id range, so the count of exactly 26 also proves that
    // no out-of-range id is accepted.
    for (PixelFormat id = -3; id < kPixelFormatCount + 3; ++id) {
        valid += IsValidPixelFormat(id) ? 1 : 0;
    }
    EXPECT_EQ(valid, 26);
    // Invalid ids include gaps inside the range (0, 1, 6) as well as values outside it, and each
    // reports zero bits per pixel.
    for (PixelFormat id : {0, 1, 6, -1, 29, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IsValidPixelFormat(id));
        EXPECT_EQ(GetBitsPerPixel(id), 0);
    }
    // Id 6 is invalid, yet looking it up still yields a table record whose colour channel count is
    // 1 rather than failing.
    EXPECT_EQ(GetPixelFormatInfo(6).colorChannels, 1);
    EXPECT_EQ(kDefaultPixelFormat, PF_RGB_32);
}

// Equal pixel size is not enough: the layouts must match channel for channel apart from alpha, so
// 555 against 565, BGR against RGB and gray-alpha against 16-bit gray all differ, while every
// format matches itself.
TEST(PixelFormatTest, SameFormatIgnoringAlphaKeepsGrayAlphaApart) {
    struct Case {
        PixelFormat a;
        PixelFormat b;
        bool same;
    };
    const Case cases[] = {
        {PF_ARGB_32, PF_RGB_32, true},
        {PF_RGB_32, PF_ARGB_32, true},
        {PF_ARGB_64, PF_RGB_64, true},
        {PF_ARGB_4444, PF_RGB_444, true},
        {PF_ARGB_1555, PF_RGB_555, true},
        {PF_RGB_24, PF_RGB_24, true},
        {PF_GRAY_ALPHA_8, PF_GRAY_ALPHA_8, true},
        {PF_GRAY_ALPHA_16, PF_GRAY_ALPHA_16, true},
        // 8-bit gray with alpha and 16-bit gray have equal sizes but different layouts.
        {PF_GRAY_ALPHA_8, PF_GRAY_16, false},
        {PF_GRAY_16, PF_GRAY_ALPHA_8, false},
        {PF_GRAY_ALPHA_16, PF_GRAY_ALPHA_8, false},
        {PF_ARGB_32, PF_CMYK_32, false},
        {PF_RGB_32, PF_RGB_24, false},
        {PF_ARGB_64, PF_RGB_48, false},
        {PF_RGB_555, PF_RGB_565, false},
        {PF_BGR_24, PF_RGB_24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(IsSameFormatIgnoringAlpha(c.a, c.b), c.same);
    }
}

// Sub-byte formats round a row up only to whole bytes (10 one-bit pixels take 2), while whole-byte
// formats round up to a multiple of four (10 RGB_24 pixels take 30 bytes, padded to 32, and 5
// GRAY_8 pixels take 8); a width of zero gives 0.
TEST(PixelFormatTest, DefaultStridePadsToBytesOrFourBytes) {
    struct Case {
        PixelFormat format;
        int64_t width;
        int64_t stride;
    };
    const Case cases[] = {
        {PF_GRAY_1, 10, 2},  {PF_PALETTE_2, 5, 2}, {PF_GRAY_4, 3, 2},  {PF_GRAY_8, 5, 8},
        {PF_RGB_565, 3, 8},  {PF_RGB_24, 10, 32},  {PF_RGB_32, 3, 12}, {PF_RGB_48, 1, 8},
        {PF_ARGB_64, 3, 24}, {PF_GRAY_8, 0, 0},    {PF_GRAY_1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.format << " width " << c.width);
        EXPECT_EQ(GetDefaultStride(c.width, c.format), c.stride);
    }
    // Widths read from files may need more than 32 bits once multiplied.
    EXPECT_EQ(GetDefaultStride(0x7FFFFFFF, PF_ARGB_64), int64_t{0x7FFFFFFF} * 8);
    // A negative width gives -1 rather than a padded size.
    EXPECT_EQ(GetDefaultStride(-1, PF_RGB_24), -1);
    // GetRowBytes gives the unpadded size, so the same 10-pixel RGB_24 row is 30 here against a
    // stride of 32.
    EXPECT_EQ(GetRowBytes(10, PF_GRAY_1), 2);
    EXPECT_EQ(GetRowBytes(10, PF_RGB_24), 30);
}

// Masks apply to the pixel read as a little-endian integer, so ARGB_32 alpha is the top byte, and
// for gray-alpha the alpha sample follows the gray one in memory.
TEST(PixelFormatTest, AlphaBitsOfEachAlphaLayout) {
    EXPECT_EQ(GetAlphaBits(PF_ARGB_32), 0xFF000000u);
    EXPECT_EQ(GetAlphaBits(PF_ARGB_4444), 0xF000u);
    EXPECT_EQ(GetAlphaBits(PF_ARGB_1555), 0x8000u);
    EXPECT_EQ(GetAlphaBits(PF_ARGB_64), 0xFFFF000000000000ull);
    EXPECT_EQ(GetAlphaBits(PF_GRAY_ALPHA_8), 0xFF00u);
    EXPECT_EQ(GetAlphaBits(PF_GRAY_ALPHA_16), 0xFFFF0000u);
    EXPECT_EQ(GetAlphaBits(PF_RGB_32), 0u);
}

} // namespace
