/*
 * Tests pixel format conversion. Native values are widened to 32-bit ARGB and narrowed back, and
 * gray uses the weights below. ConvertPixel64 works through 16-bit channels, CMYK is converted to
 * and from ARGB, and whole pixels are swapped. Unknown or unhandled formats give 0.
 */
#include "imagelib/PixelConversion.h"

#include <gtest/gtest.h>

namespace {

// The input is a native value or an ARGB colour, depending on which direction the test converts.
struct ValueCase {
    PixelFormat format;
    uint32_t input;
    uint32_t expected;
};

TEST(PixelConversionTest, NativeToArgbWidensEachLayout) {
    // Narrow channels are widened by repeating their bits. Gray 2 at 2 is 2 x 0x55 = 0xAA, and RGB
    // 444 nibble 1 becomes 0x11. 16-bit gray keeps its high byte. The alpha bit of 1555 set to 0
    // gives alpha 0, and formats wider than 32 bits give 0.
    const ValueCase cases[] = {
        {PF_GRAY_1, 1, 0xFFFFFFFF},
        {PF_GRAY_2, 2, 0xFFAAAAAA},
        {PF_GRAY_4, 5, 0xFF555555},
        {PF_GRAY_8, 0x80, 0xFF808080},
        {PF_GRAY_16, 0xABCD, 0xFFABABAB},
        {PF_PALETTE_4, 3, 0xFF333333}, // indices read as gray levels of their width
        {PF_GRAY_ALPHA_8, 0x8040, 0x80404040},
        {PF_GRAY_ALPHA_16, 0x8000ABCD, 0x80ABABAB},
        {PF_RGB_444, 0x0123, 0xFF112233},
        {PF_ARGB_4444, 0x8123, 0x88112233},
        {PF_RGB_555, 0x7FFF, 0xFFFFFFFF},
        {PF_RGB_555, 0x4000, 0xFF840000}, // 16 x 33 >> 2 = 132
        {PF_ARGB_1555, 0x7FFF, 0x00FFFFFF},
        {PF_ARGB_1555, 0x8000, 0xFF000000},
        {PF_RGB_565, 0xF800, 0xFFFF0000},
        {PF_RGB_565, 0x0400, 0xFF008200}, // 6-bit green 32 x 65 >> 4 = 130
        {PF_RGB_565, 0x001F, 0xFF0000FF},
        {PF_BGR_24, 0x332211, 0xFF112233},
        {PF_RGB_24, 0x112233, 0xFF112233},
        {PF_RGB_32, 0x00112233, 0xFF112233}, // the fourth byte is ignored
        {PF_ARGB_32, 0x40112233, 0x40112233},
        {PF_CMYK_32, 0x40302010, 0xFFAF9F8F}, // 255 - C - K and so on
        {PF_CMYK_32, 0x800000C0, 0xFF007F7F}, // negative red becomes 0
        {0, 0x12345678, 0},
        {PF_RGB_48, 0x12345678, 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "format " << c.format << " value " << std::hex << c.input);
        EXPECT_EQ(NativeToArgb(c.input, c.format), c.expected);
    }
}

TEST(PixelConversionTest, ArgbToNativeNarrowsEachLayout) {
    // Narrowing keeps the top bits. For RGB 555, 0x08, 0x10 and 0x18 shifted right by 3 give 1, 2
    // and 3, which pack to 0x443. One-bit gray is 1 from 0x80 upward and 0 at 0x7F. Gray 16
    // repeats the byte, so 0x80 gives 0x8080 = 32896. The 1555 alpha bit follows the top bit of
    // alpha.
    const ValueCase cases[] = {
        {PF_GRAY_8, 0xFF808080, 0x80},
        {PF_GRAY_8, 0xFFFFFFFF, 255},
        {PF_GRAY_4, 0xFF808080, 8},
        {PF_GRAY_1, 0xFF808080, 1},
        {PF_GRAY_1, 0xFF7F7F7F, 0},
        {PF_PALETTE_2, 0xFFFFFFFF, 3},
        {PF_GRAY_16, 0xFFFFFFFF, 65535},
        {PF_GRAY_16, 0xFF808080, 32896},
        {PF_GRAY_ALPHA_8, 0x80FFFFFF, 0x80FF},
        {PF_GRAY_ALPHA_16, 0x80FFFFFF, 0x8080FFFF},
        {PF_RGB_444, 0xFF1F2F3F, 0x0123},
        {PF_ARGB_4444, 0x8F1F2F3F, 0x8123},
        {PF_RGB_555, 0xFF081018, 0x0443},
        {PF_ARGB_1555, 0x80081018, 0x8443},
        {PF_ARGB_1555, 0x7F081018, 0x0443},
        {PF_RGB_565, 0xFF0C0C0C, 0x0861},
        {PF_BGR_24, 0xFF112233, 0x332211},
        {PF_RGB_24, 0x80112233, 0x112233},
        {PF_RGB_32, 0x80112233, 0x80112233},
        {PF_ARGB_32, 0x80112233, 0x80112233},
        {PF_CMYK_32, 0xFF804020, 0x7F604000}, // K = 255 - 0x80, C = 0, M = 0x40, Y = 0x60
        {0, 0xFFFFFFFF, 0},
        {PF_ARGB_64, 0xFFFFFFFF, 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "format " << c.format << " colour " << std::hex << c.input);
        EXPECT_EQ(ArgbToNative(c.input, c.format), c.expected);
    }
}

TEST(PixelConversionTest, GrayWeights) {
    // (R x 21 + G x 27 + B x 16) >> 6 for 8 bits; R x 65 + G x 108 + B x 84 for 16-bit gray.
    EXPECT_EQ(ArgbToGray8(0xFF808080), 0x80u);
    // The 8-bit weights sum to 64, so white gives 255 x 64 >> 6 = 255. The 16-bit weights sum to
    // 257, so white would give 255 x 257 = 65535.
    EXPECT_EQ(ArgbToGray8(0xFFFFFFFF), 255u);
    EXPECT_EQ(ArgbToGray8(0xFFFF0000), 83u);
    EXPECT_EQ(ArgbToGray8(0xFF00FF00), 107u);
    EXPECT_EQ(ArgbToGray8(0xFF0000FF), 63u);
    EXPECT_EQ(ArgbToNative(0xFFFF0000, PF_GRAY_16), 16575u);
    EXPECT_EQ(ArgbToNative(0xFF00FF00, PF_GRAY_16), 27540u);
    EXPECT_EQ(ArgbToNative(0xFF0000FF, PF_GRAY_16), 21420u);
    // Through 16-bit channels: 65535 x 21 >> 6 = 21503.
    EXPECT_EQ(ConvertPixel64(0xFFFF00000000ull, PF_RGB_48, PF_GRAY_16), 21503u);
    // The 16-bit gray 21503 is 0x53FF, and its high byte 0x53 is the 83 of 8-bit red.
    EXPECT_EQ(ConvertPixel64(0xFFFF00000000ull, PF_RGB_48, PF_GRAY_8), 83u);
}

TEST(PixelConversionTest, ConvertPixel64ThroughSixteenBitChannels) {
    struct Case {
        PixelFormat from;
        PixelFormat to;
        uint64_t input;
        uint64_t expected;
    };
    // Going to 8 bits keeps each high byte, so 0x1234 becomes 0x12. Going to 16 bits repeats the
    // byte, so 0x11 becomes 0x1111. For CMYK 0x40302010 the smallest ink, 0x10, is taken from C, M
    // and Y (0x10, 0x20, 0x30) and added to K 0x40, giving K 0x50 and C, M, Y 0, 0x10, 0x20.
    const Case cases[] = {
        {PF_ARGB_32, PF_ARGB_64, 0x80112233, 0x8080111122223333ull},
        {PF_RGB_24, PF_RGB_48, 0x112233, 0x111122223333ull},
        {PF_RGB_24, PF_BGR_48, 0x112233, 0x333322221111ull},
        {PF_RGB_24, PF_ARGB_64, 0x102030, 0xFFFF101020203030ull},
        {PF_ARGB_64, PF_ARGB_32, 0x8000123456789ABCull, 0x8012569A},
        {PF_RGB_555, PF_RGB_48, 0x7C00, 0xFFFF00000000ull},
        {PF_RGB_555, PF_RGB_48, 0x4000, 0x842100000000ull}, // bits repeated: 10000 -> 0x8421
        {PF_RGB_565, PF_RGB_48, 0x0400, 0x000082080000ull}, // 100000 -> 0x8208
        {PF_ARGB_1555, PF_ARGB_64, 0x8000, 0xFFFF000000000000ull},
        {PF_GRAY_2, PF_RGB_48, 1, 0x555555555555ull},
        {PF_GRAY_4, PF_GRAY_16, 15, 0xFFFF},
        {PF_GRAY_16, PF_GRAY_4, 0xFFFF, 15},
        {PF_RGB_48, PF_GRAY_8, 0x800080008000ull, 0x80},
        {PF_GRAY_ALPHA_16, PF_GRAY_ALPHA_8, 0x8000ABCD, 0x80AB},
        {PF_GRAY_ALPHA_8, PF_GRAY_ALPHA_16, 0x8040, 0x80804040},
        // Gray ink is moved into black on the way back.
        {PF_CMYK_32, PF_CMYK_64, 0x40302010, 0x5050202010100000ull},
        {PF_CMYK_64, PF_RGB_48, 0x0100000020001000ull, 0xEEFFDEFFFEFFull},
        // A format without alpha gives opaque alpha.
        {PF_RGB_64, PF_ARGB_64, 0x0000111122223333ull, 0xFFFF111122223333ull},
        {PF_RGB_48, PF_ARGB_32, 0x111122223333ull, 0xFF112233},
        // Equal formats keep even the ignored bits.
        {PF_RGB_64, PF_RGB_64, 0x1234111122223333ull, 0x1234111122223333ull},
        {0, PF_RGB_48, 0xFFFF, 0},
        {PF_RGB_48, 1, 0xFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.from << " -> " << c.to << " value " << std::hex << c.input);
        EXPECT_EQ(ConvertPixel64(c.input, c.from, c.to), c.expected);
    }
}

TEST(PixelConversionTest, CmykRoundTripsThroughArgb) {
    // No ink gives opaque white and full black ink gives opaque black.
    EXPECT_EQ(CmykToArgb(0x00000000), 0xFFFFFFFFu);
    EXPECT_EQ(CmykToArgb(0xFF000000), 0xFF000000u);
    EXPECT_EQ(ArgbToCmyk(0xFF000000), 0xFF000000u);
    EXPECT_EQ(ArgbToCmyk(0xFFFFFFFF), 0x00000000u);
    for (uint32_t argb : {0xFF123456u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u}) {
        SCOPED_TRACE(argb);
        EXPECT_EQ(CmykToArgb(ArgbToCmyk(argb)), argb);
    }
    EXPECT_EQ(Cmyk64ToArgb64(0), 0xFFFFFFFFFFFFFFFFull);
    // Inverting R, G and B 0x8000, 0x4000 and 0x2000 gives 0x7FFF, 0xBFFF and 0xDFFF. K takes the
    // smallest, 0x7FFF, leaving C, M and Y at 0, 0x4000 and 0x6000.
    EXPECT_EQ(Argb64ToCmyk64(0xFFFF800040002000ull), 0x7FFF600040000000ull);
}

TEST(PixelConversionTest, SwapExchangesWholePixels) {
    uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t b[8] = {11, 12, 13, 14, 15, 16, 17, 18};
    // Only the first 3 bytes are exchanged, so a[3] keeps 4. SwapPixel48 then exchanges 6 bytes,
    // leaving a[6] at 7, and SwapPixel64 exchanges all 8.
    SwapPixel24(a, b);
    EXPECT_EQ(a[2], 13);
    EXPECT_EQ(a[3], 4);
    EXPECT_EQ(b[0], 1);
    SwapPixel48(a, b);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[5], 16);
    EXPECT_EQ(a[6], 7);
    SwapPixel64(a, b);
    EXPECT_EQ(a[7], 18);
    EXPECT_EQ(b[7], 8);
}

} // namespace
