#pragma once

#include <cstdint>

// A pixel format is an id into one fixed table of layouts.
using PixelFormat = int;

constexpr PixelFormat PF_PALETTE_1 = 2;
constexpr PixelFormat PF_PALETTE_2 = 3;
constexpr PixelFormat PF_PALETTE_4 = 4;
constexpr PixelFormat PF_PALETTE_8 = 5;
constexpr PixelFormat PF_GRAY_1 = 7;
constexpr PixelFormat PF_GRAY_2 = 8;
constexpr PixelFormat PF_GRAY_4 = 9;
constexpr PixelFormat PF_GRAY_8 = 10;
constexpr PixelFormat PF_GRAY_16 = 11;
constexpr PixelFormat PF_GRAY_ALPHA_8 = 12;
constexpr PixelFormat PF_GRAY_ALPHA_16 = 13;
constexpr PixelFormat PF_RGB_444 = 14;
constexpr PixelFormat PF_ARGB_4444 = 15;
constexpr PixelFormat PF_RGB_555 = 16;
constexpr PixelFormat PF_ARGB_1555 = 17;
constexpr PixelFormat PF_RGB_565 = 18;
constexpr PixelFormat PF_BGR_24 = 19;
constexpr PixelFormat PF_RGB_24 = 20;
constexpr PixelFormat PF_RGB_32 = 21;
constexpr PixelFormat PF_ARGB_32 = 22;
constexpr PixelFormat PF_CMYK_32 = 23;
constexpr PixelFormat PF_BGR_48 = 24;
constexpr PixelFormat PF_RGB_48 = 25;
constexpr PixelFormat PF_RGB_64 = 26;
constexpr PixelFormat PF_ARGB_64 = 27;
constexpr PixelFormat PF_CMYK_64 = 28;

constexpr PixelFormat kDefaultPixelFormat = PF_RGB_32;
// Ids 0 .. kPixelFormatCount - 1 have a table record; 0, 1 and 6 are not formats.
constexpr int kPixelFormatCount = 29;

enum ColorModel : int {
    kColorModelNone = 0,
    kColorModelPalette = 1,
    kColorModelGray = 2,
    kColorModelGrayAlpha = 3,
    kColorModelRgb = 4,
    kColorModelBgr = 5,
    kColorModelArgb = 6,
    kColorModelCmyk = 7,
};

struct PixelFormatInfo {
    int bitsPerPixel;
    int bitsPerChannel;
    int channels; // alpha included
    int colorChannels;
    int hasAlpha; // 0 or 1
    ColorModel colorModel;
    const char* name;
    const char* displayName; // nullptr: the name is shown
};

// The table record of an id; ids outside the table give the empty record of id 0.
const PixelFormatInfo& GetPixelFormatInfo(PixelFormat format);
const char* GetPixelFormatDisplayName(PixelFormat format);
bool IsValidPixelFormat(PixelFormat format);
// True when the ids are equal once the alpha of ARGB 32/64, 4444 and 1555 is ignored, so
// that their rows can be copied as they are; gray with alpha matches only itself.
bool IsSameFormatIgnoringAlpha(PixelFormat a, PixelFormat b);

int GetBitsPerPixel(PixelFormat format);
bool FormatHasAlpha(PixelFormat format);
// The bits of a raw pixel value that hold alpha (0 for formats without alpha).
uint64_t GetAlphaBits(PixelFormat format);

// Bytes that hold width pixels without padding; -1 for a negative width.
int64_t GetRowBytes(int64_t width, PixelFormat format);
// Rows padded to a byte below 8 bits per pixel, else to four bytes; -1 for a negative width.
int64_t GetDefaultStride(int64_t width, PixelFormat format);
