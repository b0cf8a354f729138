/*
 * Tests LcmsFormatOf, which maps the program's pixel formats to Little CMS types, and
 * ConvertLineFormat, which converts one line between formats. Each conversion is checked byte by
 * byte against worked values, and a guard byte after the output must stay untouched.
 * FreeLineConversionTransform releases the cached transform, and conversion must still work
 * afterwards.
 */
#include "document/LineConversion.h"

#include <lcms2.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LineConversion, LittleCmsTypesOfTheByteOrderedFormats) {
    // PF_RGB_24 keeps blue in its first byte, so it is the type Little CMS calls BGR, and the
    // reverse holds for PF_BGR_24. Only the byte-ordered 8- and 16-bit formats map; all others
    // give 0.
    EXPECT_EQ(LcmsFormatOf(PF_GRAY_8), static_cast<uint32_t>(TYPE_GRAY_8));
    EXPECT_EQ(LcmsFormatOf(PF_BGR_24), static_cast<uint32_t>(TYPE_RGB_8));
    EXPECT_EQ(LcmsFormatOf(PF_RGB_24), static_cast<uint32_t>(TYPE_BGR_8));
    EXPECT_EQ(LcmsFormatOf(PF_BGR_48), static_cast<uint32_t>(TYPE_RGB_16));
    EXPECT_EQ(LcmsFormatOf(PF_RGB_48), static_cast<uint32_t>(TYPE_BGR_16));
    for (PixelFormat other : {PF_GRAY_1, PF_GRAY_16, PF_RGB_32, PF_ARGB_32, PF_RGB_64, PF_CMYK_32})
        EXPECT_EQ(LcmsFormatOf(other), 0u) << other;
}

struct ConversionCase {
    PixelFormat from;
    std::vector<uint8_t> source;
    PixelFormat to;
    std::vector<uint8_t> expected;
    const char* why;
};

// Stores each word low byte first, so 0x01FF becomes 0xFF, 0x01.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

TEST(LineConversion, ConvertsAsLittleCmsOrTheImageLibraryRounds) {
    const ConversionCase cases[] = {
        {PF_RGB_48,
         Words({0x01FF, 0x34FF, 0x8080}),
         PF_RGB_24,
         {0x02, 0x35, 0x80},
         "16 to 8 bits through Little CMS rounds (v x 65281 + 2^23) >> 24"},
        {PF_BGR_48,
         Words({0x01FF, 0x34FF, 0x0080}),
         PF_RGB_24,
         {0x00, 0x35, 0x02},
         "and reorders R-first words into B-first bytes"},
        {PF_RGB_64,
         Words({0x01FF, 0x34FF, 0x8080, 0xFFFF}),
         PF_RGB_32,
         {0x01, 0x34, 0x80},
         "the image library keeps the high byte"},
        {PF_GRAY_8,
         {0x10, 0xC3},
         PF_RGB_24,
         {0x10, 0x10, 0x10, 0xC3, 0xC3, 0xC3},
         "gray goes into all three channels"},
        {PF_GRAY_8, {0x12}, PF_RGB_48, Words({0x1212, 0x1212, 0x1212}), "widened by 257"},
        {PF_BGR_24, {0x01, 0x02, 0x03}, PF_RGB_24, {0x03, 0x02, 0x01}, "byte order swapped"},
        {PF_RGB_24,
         {0x10, 0x80, 0xF0},
         PF_RGB_48,
         Words({0x1010, 0x8080, 0xF0F0}),
         "8 to 16 bits multiplies by 257"},
        {PF_RGB_24,
         {0x10, 0x80, 0xF0},
         PF_GRAY_8,
         {0xF0},
         "a colour line becomes gray through its first Little CMS channel"},
        {PF_GRAY_1, {0x05}, PF_GRAY_8, {0xFF, 0x00, 0xFF}, "sub-byte source from bit 0"},
        {PF_RGB_24, {0x01, 0x02, 0x03}, PF_RGB_24, {0x01, 0x02, 0x03}, "equal formats copied"},
    };
    // For example, the first case has 0x01FF = 511, and (511 x 65281 + 8388608) >> 24 = 41747199
    // >> 24 = 2, the first expected byte.
    for (const ConversionCase& c : cases) {
        const int bits = GetBitsPerPixel(c.to);
        const int width = static_cast<int>(c.expected.size() * 8 / static_cast<size_t>(bits));
        // The PF_RGB_32 case expects only three colour bytes, so 3 x 8 / 32 gives 0 and one pixel
        // is set here; its fourth byte goes unchecked.
        const int pixels = c.to == PF_RGB_32 ? 1 : width;
        // Eight spare bytes hold 0xEE, and the first of them must survive the conversion.
        std::vector<uint8_t> out(static_cast<size_t>(pixels) * bits / 8 + 8, 0xEE);
        ConvertLineFormat(c.source.data(), c.from, pixels, c.to, out.data());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(out[i], c.expected[i]) << c.why << " byte " << i;
        EXPECT_EQ(out[static_cast<size_t>(pixels) * bits / 8], 0xEE) << c.why << ": overrun";
    }
}

// Alternating two format pairs must give the same bytes in both rounds, and so must a conversion
// after FreeLineConversionTransform.
TEST(LineConversion, TheCachedTransformFollowsTheFormatPair) {
    const std::vector<uint8_t> rgb = {0x01, 0x02, 0x03};
    std::vector<uint8_t> out(3);
    for (int round = 0; round < 2; ++round) {
        ConvertLineFormat(rgb.data(), PF_RGB_24, 1, PF_BGR_24, out.data());
        EXPECT_EQ(out, (std::vector<uint8_t>{0x03, 0x02, 0x01}));
        ConvertLineFormat(rgb.data(), PF_RGB_24, 1, PF_GRAY_8, out.data());
        // Gray from PF_RGB_24 takes the last stored byte, which Little CMS reads as red.
        EXPECT_EQ(out[0], 0x03);
    }
    FreeLineConversionTransform();
    ConvertLineFormat(rgb.data(), PF_RGB_24, 1, PF_BGR_24, out.data());
    EXPECT_EQ(out, (std::vector<uint8_t>{0x03, 0x02, 0x01}));
}

} // namespace
