/*
 * Converts single pixel values between the formats of the PixelFormat table. ConvertPixel64 sends
 * every pair of differing formats through Argb16: Expand widens each source channel to 16 bits,
 * and Pack keeps the top bits of each channel in the target layout, with gray targets taking a
 * weighted mix of red, green and blue. NativeToArgb reuses Expand and keeps the high byte of each
 * channel, while ArgbToNative packs straight from 8-bit channels with shifts. CMYK uses
 * InkToChannel and the brightest-channel rule in both widths.
 */
#include "imagelib/PixelConversion.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint32_t kOpaque8 = 255;
constexpr uint32_t kOpaque16 = 65535;

// The fields are ORed without masking, so each channel must be below 256.
uint32_t PackArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// bits must be below 64, since shifting a uint64_t by 64 is undefined; Field(0xABCD, 4, 8) gives
// 0xBC.
uint32_t Field(uint64_t value, int shift, int bits) {
    return static_cast<uint32_t>((value >> shift) & ((uint64_t{1} << bits) - 1));
}

// Widens a channel of 1 to 16 bits to 16 bits by repeating its bits.
uint32_t WidenTo16(uint32_t v, int bits) {
    switch (bits) {
    case 1:
        return v * 65535;
    case 2:
        return v * 0x5555;
    case 4:
        return v * 0x1111;
    case 5:
        // A 5-bit 16 gives (16 * 33825) >> 4 = 33825 = 0x8421, the pattern 10000 repeated; 31
        // gives 65535.
        return (v * 33825) >> 4;
    case 6:
        // A 6-bit 63 gives (63 * 0x41041) >> 8 = 65535, so full scale stays full scale.
        return (v * 0x41041) >> 8;
    case 8:
        return v * 257;
    case 16:
        return v;
    // Other widths, such as 3 or 7 bits, give 0.
    default:
        return 0;
    }
}

// Removes the black part from each inverted ink; `full` is the channel's white.
uint32_t InkToChannel(uint32_t ink, uint32_t black, uint32_t full) {
    // The result never goes below 0: with white 255, ink 50 and black 100 give 105, while ink 200
    // and black 100 give 0.
    return ink + black >= full ? 0 : full - ink - black;
}

template <int Bytes> void SwapBytes(uint8_t* a, uint8_t* b) {
    for (int i = 0; i < Bytes; ++i) {
        std::swap(a[i], b[i]);
    }
}

// Keeps the top bits of a 16-bit channel: Top(0xABCD, 4) is 0xA.
uint32_t Top(uint32_t channel16, int bits) {
    return channel16 >> (16 - bits);
}

// A colour with four 16-bit channels.
struct Argb16 {
    uint32_t a = 0;
    uint32_t r = 0;
    uint32_t g = 0;
    uint32_t b = 0;
};

Argb16 Gray16(uint32_t gray, uint32_t alpha) {
    return {alpha, gray, gray, gray};
}

Argb16 FromArgb64(uint64_t v) {
    return {Field(v, 48, 16), Field(v, 32, 16), Field(v, 16, 16), Field(v, 0, 16)};
}

uint64_t ToArgb64(const Argb16& c) {
    return (uint64_t{c.a} << 48) | (uint64_t{c.r} << 32) | (uint64_t{c.g} << 16) | c.b;
}

// w0 lands in the lowest 16 bits; each word must be below 65536.
uint64_t Words(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
    return uint64_t{w0} | (uint64_t{w1} << 16) | (uint64_t{w2} << 32) | (uint64_t{w3} << 48);
}

// Ids not listed here come back as all zero, alpha included, so they read as transparent black.
Argb16 Expand(uint64_t v, PixelFormat format) {
    const int bits = GetPixelFormatInfo(format).bitsPerChannel;
    switch (format) {
    case PF_PALETTE_1:
    case PF_PALETTE_2:
    case PF_PALETTE_4:
    case PF_PALETTE_8:
    case PF_GRAY_1:
    case PF_GRAY_2:
    case PF_GRAY_4:
    case PF_GRAY_8:
    case PF_GRAY_16:
        // Palette indices are widened as gray levels, and formats without alpha get full alpha.
        return Gray16(WidenTo16(Field(v, 0, bits), bits), kOpaque16);
    case PF_GRAY_ALPHA_8:
        // Gray sits in the low byte and alpha in the high byte.
        return Gray16(WidenTo16(Field(v, 0, 8), 8), WidenTo16(Field(v, 8, 8), 8));
    case PF_GRAY_ALPHA_16:
        return Gray16(Field(v, 0, 16), Field(v, 16, 16));
    case PF_RGB_444:
    case PF_ARGB_4444:
        return {format == PF_ARGB_4444 ? WidenTo16(Field(v, 12, 4), 4) : kOpaque16,
                WidenTo16(Field(v, 8, 4), 4), WidenTo16(Field(v, 4, 4), 4),
                WidenTo16(Field(v, 0, 4), 4)};
    case PF_RGB_555:
    case PF_ARGB_1555:
        return {format == PF_ARGB_1555 ? WidenTo16(Field(v, 15, 1), 1) : kOpaque16,
                WidenTo16(Field(v, 10, 5), 5), WidenTo16(Field(v, 5, 5), 5),
                WidenTo16(Field(v, 0, 5), 5)};
    case PF_RGB_565:
        return {kOpaque16, WidenTo16(Field(v, 11, 5), 5), WidenTo16(Field(v, 5, 6), 6),
                WidenTo16(Field(v, 0, 5), 5)};
    // BGR keeps red in the lowest byte, the reverse of RGB_24.
    case PF_BGR_24:
        return {kOpaque16, WidenTo16(Field(v, 0, 8), 8), WidenTo16(Field(v, 8, 8), 8),
                WidenTo16(Field(v, 16, 8), 8)};
    case PF_RGB_24:
    case PF_RGB_32:
    case PF_ARGB_32:
        return {format == PF_ARGB_32 ? WidenTo16(Field(v, 24, 8), 8) : kOpaque16,
                WidenTo16(Field(v, 16, 8), 8), WidenTo16(Field(v, 8, 8), 8),
                WidenTo16(Field(v, 0, 8), 8)};
    // The four 8-bit inks, C lowest and K highest, are widened and then converted with the 16-bit
    // ink arithmetic.
    case PF_CMYK_32:
        return FromArgb64(
            Cmyk64ToArgb64(Words(WidenTo16(Field(v, 0, 8), 8), WidenTo16(Field(v, 8, 8), 8),
                                 WidenTo16(Field(v, 16, 8), 8), WidenTo16(Field(v, 24, 8), 8))));
    case PF_BGR_48:
        return {kOpaque16, Field(v, 0, 16), Field(v, 16, 16), Field(v, 32, 16)};
    case PF_RGB_48:
    case PF_RGB_64:
    case PF_ARGB_64:
        return {format == PF_ARGB_64 ? Field(v, 48, 16) : kOpaque16, Field(v, 32, 16),
                Field(v, 16, 16), Field(v, 0, 16)};
    case PF_CMYK_64:
        return FromArgb64(Cmyk64ToArgb64(v));
    default:
        return {};
    }
}

uint64_t Pack(const Argb16& c, PixelFormat format) {
    const int bits = GetPixelFormatInfo(format).bitsPerChannel;
    // The weights sum to 64, so the shift gives a weighted mean: white 65535 in all three stays
    // 65535, and the largest sum fits in 32 bits.
    const uint32_t gray16 = (c.r * 21 + c.g * 27 + c.b * 16) >> 6;
    switch (format) {
    case PF_PALETTE_1:
    case PF_PALETTE_2:
    case PF_PALETTE_4:
    case PF_PALETTE_8:
    case PF_GRAY_1:
    case PF_GRAY_2:
    case PF_GRAY_4:
    case PF_GRAY_8:
    case PF_GRAY_16:
        // Palette targets take the top bits of gray as their index.
        return Top(gray16, bits);
    case PF_GRAY_ALPHA_8:
        return Top(gray16, 8) | (Top(c.a, 8) << 8);
    case PF_GRAY_ALPHA_16:
        return gray16 | (uint64_t{c.a} << 16);
    case PF_RGB_444:
    case PF_ARGB_4444: {
        const uint32_t alpha = format == PF_ARGB_4444 ? Top(c.a, 4) << 12 : 0;
        return alpha | (Top(c.r, 4) << 8) | (Top(c.g, 4) << 4) | Top(c.b, 4);
    }
    case PF_RGB_555:
    case PF_ARGB_1555: {
        const uint32_t alpha = format == PF_ARGB_1555 ? Top(c.a, 1) << 15 : 0;
        return alpha | (Top(c.r, 5) << 10) | (Top(c.g, 5) << 5) | Top(c.b, 5);
    }
    case PF_RGB_565:
        return (Top(c.r, 5) << 11) | (Top(c.g, 6) << 5) | Top(c.b, 5);
    case PF_BGR_24:
        return Top(c.r, 8) | (Top(c.g, 8) << 8) | (Top(c.b, 8) << 16);
    case PF_RGB_24:
        // The top byte stays 0, so RGB_24 values never carry alpha.
        return PackArgb(0, Top(c.r, 8), Top(c.g, 8), Top(c.b, 8));
    case PF_RGB_32: // the ignored fourth byte keeps the alpha, as ArgbToNative does
    case PF_ARGB_32:
        return PackArgb(Top(c.a, 8), Top(c.r, 8), Top(c.g, 8), Top(c.b, 8));
    case PF_CMYK_32: {
        const uint64_t cmyk = Argb64ToCmyk64(ToArgb64(c));
        // Each 16-bit ink keeps its high byte, C in the lowest byte.
        return Top(Field(cmyk, 0, 16), 8) | (Top(Field(cmyk, 16, 16), 8) << 8) |
               (Top(Field(cmyk, 32, 16), 8) << 16) | (Top(Field(cmyk, 48, 16), 8) << 24);
    }
    case PF_BGR_48:
        return Words(c.r, c.g, c.b, 0);
    case PF_RGB_48:
        return Words(c.b, c.g, c.r, 0);
    case PF_RGB_64: // the ignored fourth word keeps the alpha like PF_RGB_32
    case PF_ARGB_64:
        return Words(c.b, c.g, c.r, c.a);
    case PF_CMYK_64:
        return Argb64ToCmyk64(ToArgb64(c));
    default:
        return 0;
    }
}

} // namespace

uint32_t NativeToArgb(uint32_t value, PixelFormat format) {
    // CMYK keeps its own 8-bit ink arithmetic.
    if (format == PF_CMYK_32) {
        return CmykToArgb(value);
    }
    // The value has only 32 bits, so 48- and 64-bit formats give 0 here.
    if (GetBitsPerPixel(format) > 32) {
        return 0;
    }
    // The 8-bit widening rules (x 255, x 0x55, x 0x11, (v x 33) >> 2, (v x 65) >> 4, the high
    // byte) give the high byte of the 16-bit ones.
    const Argb16 c = Expand(value, format);
    return PackArgb(Top(c.a, 8), Top(c.r, 8), Top(c.g, 8), Top(c.b, 8));
}

uint32_t ArgbToNative(uint32_t argb, PixelFormat format) {
    const int bits = GetPixelFormatInfo(format).bitsPerChannel;
    const uint32_t a = Field(argb, 24, 8);
    const uint32_t r = Field(argb, 16, 8);
    const uint32_t g = Field(argb, 8, 8);
    const uint32_t b = Field(argb, 0, 8);
    switch (format) {
    case PF_PALETTE_1:
    case PF_PALETTE_2:
    case PF_PALETTE_4:
    case PF_PALETTE_8:
    case PF_GRAY_1:
    case PF_GRAY_2:
    case PF_GRAY_4:
    case PF_GRAY_8:
        // Lower bit depths keep the top bits of gray: gray 200 at 4 bits gives 12.
        return ArgbToGray8(argb) >> (8 - bits);
    case PF_GRAY_16:
        // The weights sum to 257, so white 255 gives 255 * 257 = 65535.
        return r * 65 + g * 108 + b * 84;
    case PF_GRAY_ALPHA_8:
        return ArgbToGray8(argb) | (a << 8);
    case PF_GRAY_ALPHA_16:
        // Multiplying by 257 repeats the byte, so 0xAB becomes 0xABAB.
        return ArgbToGray8(argb) * 257 | ((a * 257) << 16);
    case PF_RGB_444:
        return ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    case PF_ARGB_4444:
        return ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    case PF_RGB_555:
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case PF_ARGB_1555:
        // Alpha from 128 up sets the one alpha bit.
        return ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case PF_RGB_565:
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case PF_BGR_24:
        return r | (g << 8) | (b << 16);
    case PF_RGB_24:
        return argb & 0xFFFFFFu;
    case PF_RGB_32:
    case PF_ARGB_32:
        return argb;
    case PF_CMYK_32:
        return ArgbToCmyk(argb);
    // The 48- and 64-bit formats fall here and give 0.
    default:
        return 0;
    }
}

// Equal ids return the value untouched, even ids outside the table; otherwise unknown ids give 0.
uint64_t ConvertPixel64(uint64_t value, PixelFormat from, PixelFormat to) {
    if (from == to) {
        return value;
    }
    return Pack(Expand(value, from), to);
}

// The same weights as Pack, which sum to 64, so 255 in all three gives 255.
uint32_t ArgbToGray8(uint32_t argb) {
    return (Field(argb, 16, 8) * 21 + Field(argb, 8, 8) * 27 + Field(argb, 0, 8) * 16) >> 6;
}

uint32_t CmykToArgb(uint32_t cmyk) {
    const uint32_t k = Field(cmyk, 24, 8);
    // The result is always opaque; C, M and Y give red, green and blue.
    return PackArgb(kOpaque8, InkToChannel(Field(cmyk, 0, 8), k, kOpaque8),
                    InkToChannel(Field(cmyk, 8, 8), k, kOpaque8),
                    InkToChannel(Field(cmyk, 16, 8), k, kOpaque8));
}

uint32_t ArgbToCmyk(uint32_t argb) {
    const uint32_t r = Field(argb, 16, 8);
    const uint32_t g = Field(argb, 8, 8);
    const uint32_t b = Field(argb, 0, 8);
    // Each ink is the distance below the brightest channel, and black is what the brightest lacks
    // of 255: r 200, g 100, b 50 give C 0, M 100, Y 150, K 55, which CmykToArgb turns back into
    // 200, 100, 50. Alpha is dropped.
    const uint32_t brightest = std::max({r, g, b});
    return (brightest - r) | ((brightest - g) << 8) | ((brightest - b) << 16) |
           ((kOpaque8 - brightest) << 24);
}

uint64_t Cmyk64ToArgb64(uint64_t cmyk) {
    const uint32_t k = Field(cmyk, 48, 16);
    return ToArgb64({kOpaque16, InkToChannel(Field(cmyk, 0, 16), k, kOpaque16),
                     InkToChannel(Field(cmyk, 16, 16), k, kOpaque16),
                     InkToChannel(Field(cmyk, 32, 16), k, kOpaque16)});
}

uint64_t Argb64ToCmyk64(uint64_t argb) {
    const Argb16 c = FromArgb64(argb);
    // The same brightest-channel rule on 16-bit channels, with K in the top word.
    const uint32_t brightest = std::max({c.r, c.g, c.b});
    return Words(brightest - c.r, brightest - c.g, brightest - c.b, kOpaque16 - brightest);
}

void SwapPixel24(uint8_t* a, uint8_t* b) {
    SwapBytes<3>(a, b);
}

void SwapPixel48(uint8_t* a, uint8_t* b) {
    SwapBytes<6>(a, b);
}

void SwapPixel64(uint8_t* a, uint8_t* b) {
    SwapBytes<8>(a, b);
}
