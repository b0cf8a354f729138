/*
 * Answers questions about pixel format ids from one table indexed by id. Every lookup goes through
 * GetPixelFormatInfo, which sends ids outside the table to the empty record of id 0, so any query
 * on a bad id gives zeros, an empty name or false rather than reading past the table. Row sizes
 * and strides follow from the bits per pixel of that record.
 */
#include "imagelib/PixelFormat.h"

namespace {

// The records must stay in id order, since an id is used directly as the index. Entries 0, 1 and 6
// have zero bits per channel, which IsValidPixelFormat reads as not a format.
const PixelFormatInfo kPixelFormats[kPixelFormatCount] = {
    {0, 0, 0, 0, 0, kColorModelNone, "", nullptr},
    {0, 0, 0, 0, 0, kColorModelNone, "", nullptr},
    {1, 1, 1, 1, 0, kColorModelPalette, "2 colors paletted", "2 colors"},
    {2, 2, 1, 1, 0, kColorModelPalette, "4 colors paletted", "4 colors"},
    {4, 4, 1, 1, 0, kColorModelPalette, "16 colors paletted", "16 colors"},
    {8, 8, 1, 1, 0, kColorModelPalette, "256 colors paletted", "256 colors"},
    {0, 0, 0, 1, 0, kColorModelNone, "", nullptr},
    {1, 1, 1, 1, 0, kColorModelGray, "1 bit grayscale", nullptr},
    {2, 2, 1, 1, 0, kColorModelGray, "2 bit grayscale", nullptr},
    {4, 4, 1, 1, 0, kColorModelGray, "4 bit grayscale", nullptr},
    {8, 8, 1, 1, 0, kColorModelGray, "8 bit grayscale", nullptr},
    {16, 16, 1, 1, 0, kColorModelGray, "16 bit grayscale", nullptr},
    {16, 8, 2, 1, 1, kColorModelGrayAlpha, "8 bit alpha-grayscale", nullptr},
    {32, 16, 2, 1, 1, kColorModelGrayAlpha, "16 bit alpha-grayscale", nullptr},
    {16, 4, 3, 3, 0, kColorModelRgb, "12 bit RGB (444)", nullptr},
    {16, 4, 4, 3, 1, kColorModelArgb, "16 bit ARGB (4444)", nullptr},
    {16, 5, 3, 3, 0, kColorModelRgb, "15 bit RGB (555)", nullptr},
    {16, 5, 4, 3, 1, kColorModelArgb, "16 bit ARGB (1555)", nullptr},
    {16, 5, 3, 3, 0, kColorModelRgb, "16 bit RGB (565)", nullptr},
    {24, 8, 3, 3, 0, kColorModelBgr, "24 bit BGR", "24 bit RGB"},
    {24, 8, 3, 3, 0, kColorModelRgb, "24 bit RGB", nullptr},
    {32, 8, 3, 3, 0, kColorModelRgb, "32 bit RGB", "24 bit RGB"},
    {32, 8, 4, 3, 1, kColorModelArgb, "32 bit ARGB", nullptr},
    {32, 8, 4, 4, 0, kColorModelCmyk, "32 bit CMYK", "CMYK"},
    {48, 16, 3, 3, 0, kColorModelBgr, "48 bit BGR", "48 bit RGB"},
    {48, 16, 3, 3, 0, kColorModelRgb, "48 bit RGB", nullptr},
    {64, 16, 3, 3, 0, kColorModelRgb, "64 bit RGB", "48 bit RGB"},
    {64, 16, 4, 3, 1, kColorModelArgb, "64 bit ARGB", nullptr},
    {64, 16, 4, 4, 0, kColorModelCmyk, "64 bit CMYK", nullptr},
};

// The format that an alpha format's rows can be copied from and to when alpha is ignored.
// Gray with alpha keeps its own id: lowering it would match 8-bit gray-alpha with 16-bit gray.
PixelFormat WithoutAlpha(PixelFormat format) {
    switch (format) {
    case PF_ARGB_4444:
        return PF_RGB_444;
    case PF_ARGB_1555:
        return PF_RGB_555;
    case PF_ARGB_32:
        return PF_RGB_32;
    case PF_ARGB_64:
        return PF_RGB_64;
    default:
        return format;
    }
}

} // namespace

const PixelFormatInfo& GetPixelFormatInfo(PixelFormat format) {
    // PixelFormat is a plain int, so negative ids must be caught as well as large ones.
    if (format < 0 || format >= kPixelFormatCount) {
        return kPixelFormats[0];
    }
    return kPixelFormats[format];
}

const char* GetPixelFormatDisplayName(PixelFormat format) {
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    // A nullptr displayName falls back to the name; ids that are not formats give the empty name.
    return info.displayName != nullptr ? info.displayName : info.name;
}

bool IsValidPixelFormat(PixelFormat format) {
    return GetPixelFormatInfo(format).bitsPerChannel != 0;
}

bool IsSameFormatIgnoringAlpha(PixelFormat a, PixelFormat b) {
    // Equal ids always match, invalid ones included; RGB_24 and RGB_32 do not match because their
    // pixels differ in size.
    return WithoutAlpha(a) == WithoutAlpha(b);
}

int GetBitsPerPixel(PixelFormat format) {
    return GetPixelFormatInfo(format).bitsPerPixel;
}

bool FormatHasAlpha(PixelFormat format) {
    return GetPixelFormatInfo(format).hasAlpha != 0;
}

// Masks follow the raw layouts that the conversions use, with alpha in the highest bits of each
// format.
uint64_t GetAlphaBits(PixelFormat format) {
    switch (format) {
    case PF_GRAY_ALPHA_8:
        return 0xFF00u;
    case PF_GRAY_ALPHA_16:
        return 0xFFFF0000u;
    case PF_ARGB_4444:
        return 0xF000u;
    case PF_ARGB_1555:
        return 0x8000u;
    case PF_ARGB_32:
        return 0xFF000000u;
    case PF_ARGB_64:
        return 0xFFFF000000000000ull;
    default:
        return 0;
    }
}

int64_t GetRowBytes(int64_t width, PixelFormat format) {
    if (width < 0) {
        return -1;
    }
    // Rounds the bit count up to whole bytes: 3 pixels at 1 bit give 1 byte, and at 24 bits give
    // 9; ids without a record give 0.
    return (width * GetBitsPerPixel(format) + 7) / 8;
}

int64_t GetDefaultStride(int64_t width, PixelFormat format) {
    const int64_t bits = GetBitsPerPixel(format);
    if (width < 0) {
        return -1;
    }
    // Below 8 bits the row is only rounded up to whole bytes.
    if (bits < 8) {
        return (width * bits + 7) / 8;
    }
    // Rounds up to a multiple of four bytes: 5 pixels of 24 bits need 15 bytes, and (120 + 31) / 8
    // = 18 masked with ~3 gives 16.
    return ((width * bits + 31) / 8) & ~int64_t{3};
}
