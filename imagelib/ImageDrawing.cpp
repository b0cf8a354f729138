// The drawing operations of IxaImage: blending, unscaled and scaled drawing, rectangles.
#include "imagelib/IxaImage.h"

#include "imagelib/IxaRect.h"
#include "imagelib/PixelBytes.h"
#include "imagelib/PixelConversion.h"
#include "imagelib/PixelRows.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// A run of source pixels and where it lands in the destination, clipped to both images.
struct IxaImage::Span {
    // Top-left pixel of the run in the source image. DrawRect sets all six fields from ClipAxis,
    // so both origins are never negative and the run lies inside both images.
    int sourceX;
    int sourceY;
    // Top-left pixel where the run lands in the destination image.
    int destinationX;
    int destinationY;
    // Run size after clipping; always positive when DrawRect builds a Span.
    int width;
    int height;
};

namespace {

// Weight 1.0 on the 8-bit fraction scale used by MixBytes and SourceWeight256.
constexpr uint32_t kWeightOne256 = 256;
// One pixel in 16.16 fixed-point positions, as used by StretchDrawSampled and FilterKernelWeight.
constexpr int64_t kPositionOne16 = 65536;
// Kernel weight 1.0 with 14 fractional bits.
constexpr int kKernelOne14 = 16384;
// One pixel in the 1/1024-pixel area coordinates of ReduceByAreas and AverageArea64.
constexpr int64_t kAreaOne10 = 1024;
// Kernel products carry 28 fractional bits; they are cut to 18 before weighting channels.
constexpr int kSampleWeightShift = 10;
// Shift that takes the 18-bit weighted channel sums of SampleFiltered back to 0..255.
constexpr int kSampleSumShift = 18;
// Most pixels in one band of FillBlended. For example, a width of 1000 gives bands of 65 rows.
constexpr int64_t kFillBandPixels = 65536;
// IsWhole accepts values this close to an integer, so 2.000003 counts as 2.
constexpr double kWholeTolerance = 1e-5;
// Tolerance for ReductionShift ratios, tighter than kWholeTolerance because ratios are small
// fractions.
constexpr double kRatioTolerance = 1e-7;
// Larger source rectangles are refused so that 16.16 and 1/1024 positions stay in range.
constexpr double kMaxSourceCoordinate = 1073741824.0;
// Masks for the top (alpha) byte and the three colour bytes of a packed 32-bit ARGB value.
constexpr uint32_t kAlphaByte = 0xFF000000u;
constexpr uint32_t kColorBytes = 0x00FFFFFFu;
constexpr uint32_t kChannelMax = 255;

// Area sums reach 255 x the area in 1/1024-pixel units squared, which passes 64 bits for
// reductions of very large images.
using AreaSum = unsigned __int128;

// Division that rounds toward negative infinity for the positive divisors used here. FloorDiv(-1,
// 65536) gives quotient 0 with remainder -1, so it returns -1 and a position just left of column 0
// maps to column -1.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Saturates to the int range instead of truncating bits, so a far 64-bit position becomes INT_MIN
// or INT_MAX before it reaches GetPixelArgb.
int ToCoordinate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

uint32_t ByteAt(uint32_t value, int shift) {
    return (value >> shift) & 0xFFu;
}

bool IsWhole(double v) {
    return std::fabs(v - std::round(v)) < kWholeTolerance;
}

// Any blend op, use-alpha or transparency bit means the destination has to be read and combined.
// With none of them set, pixels are written directly.
bool HasBlending(DrawFlags flags) {
    return (flags & (kDrawBlendOpMask | kDrawUseAlpha | kDrawTransparencyMask)) != 0;
}

// The source alpha is used only when the source format has alpha.
DrawFlags WithoutUnusableAlpha(DrawFlags flags, PixelFormat sourceFormat) {
    return FormatHasAlpha(sourceFormat) ? flags : flags & ~kDrawUseAlpha;
}

// What the fast paths add to a 32-bit source pixel: the padding byte of 32-bit RGB counts as
// opaque alpha, so that it never makes a drawn pixel transparent.
uint32_t OpaquePadding32(PixelFormat format) {
    return format == PF_RGB_32 ? kAlphaByte : 0;
}

// Gate for the fast paths that treat each pixel as one little-endian 32-bit word holding four
// 8-bit bytes.
bool Is32BitWith8BitChannels(PixelFormat format) {
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    return info.bitsPerPixel == 32 && info.bitsPerChannel == 8;
}

// Each of the four bytes becomes (a x weightA + b x (256 - weightA)) >> 8, two channels per
// multiplication (R and B in 0x00FF00FF, A and G in 0xFF00FF00).
uint32_t MixBytes(uint32_t a, uint32_t b, uint32_t weightA) {
    // weightA must be in 0..256. At 256 the result is exactly a. With a byte of 255, b of 0 and
    // weightA 128, that byte becomes (255 x 128) >> 8 = 127.
    const uint32_t weightB = kWeightOne256 - weightA;
    // Each 16-bit lane holds at most 255 x 256, so the products never carry into the neighbouring
    // channel.
    const uint32_t redBlue =
        (((a & 0x00FF00FFu) * weightA + (b & 0x00FF00FFu) * weightB) >> 8) & 0x00FF00FFu;
    // After the >> 8, A and G sit in the R and B lanes. The high byte of each product already
    // lands at bits 8 and 24, so masking with 0xFF00FF00 replaces a shift down and back up.
    const uint32_t alphaGreen =
        (((a >> 8) & 0x00FF00FFu) * weightA + ((b >> 8) & 0x00FF00FFu) * weightB) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

// Each colour channel times scale256 / 256; the alpha byte becomes 0.
uint32_t ScaleColor(uint32_t c, uint32_t scale256) {
    // scale256 is at most 256, so each lane stays within 255. For example, 200 at scale 128 gives
    // 100. Green is done apart from R and B so that alpha is dropped.
    const uint32_t redBlue = (((c & 0x00FF00FFu) * scale256) >> 8) & 0x00FF00FFu;
    const uint32_t green = ((c & 0x0000FF00u) * scale256 >> 8) & 0x0000FF00u;
    return redBlue | green;
}

// Colour channels added with saturation at 255 through the carry bits; the alpha byte is 0.
uint32_t AddColorSaturated(uint32_t a, uint32_t b) {
    // Each lane keeps a ninth bit for the carry: R and B carry into bits 8 and 24, G into bit 16.
    uint32_t redBlue = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    uint32_t green = (a & 0x0000FF00u) + (b & 0x0000FF00u);
    // A set carry bit is moved down to the lane's low bit and multiplied by 0xFF, which ORs 255
    // into that lane. For example, 200 + 100 = 0x12C becomes 0x1FF, then masks to 0xFF.
    redBlue |= ((redBlue & 0x01000100u) >> 8) * 0xFFu;
    green |= ((green & 0x00010000u) >> 8) * 0xFFu;
    return (redBlue & 0x00FF00FFu) | (green & 0x0000FF00u);
}

// Applies a channel rule to R, G and B; the alpha byte of the result is 0.
template <typename Rule> uint32_t PerColorChannel(uint32_t s, uint32_t d, Rule rule) {
    // Masking the rule's result to 8 bits makes the wrapping ops wrap modulo 256: 200 + 100 gives
    // 44, and 10 - 20 gives 246.
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        result |= (rule(ByteAt(s, shift), ByteAt(d, shift), shift) & 0xFFu) << shift;
    }
    return result;
}

// Covers all four bytes, alpha included; its rules must return values within 0..255.
template <typename Rule> uint32_t PerByte(uint32_t s, uint32_t d, Rule rule) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        result |= rule(ByteAt(s, shift), ByteAt(d, shift)) << shift;
    }
    return result;
}

// Combines source s with destination d. BlendPixel then mixes the result with d by the source
// weight. Copy, Or, And, Xor, Min and Max keep an alpha byte; the per-colour ops leave alpha 0,
// and unknown ops give 0.
uint32_t ApplyBlendOp(unsigned op, uint32_t s, uint32_t d) {
    constexpr int kGreenShift = 8;
    switch (op) {
    case kBlendCopy:
        return s;
    case kBlendAdd:
        return AddColorSaturated(s, d);
    case kBlendSubtract:
        return PerColorChannel(s, d,
                               [](uint32_t sc, uint32_t dc, int) { return dc > sc ? dc - sc : 0; });
    case kBlendAverage:
        return PerColorChannel(s, d, [](uint32_t sc, uint32_t dc, int shift) {
            return shift == kGreenShift ? (sc >> 1) + (dc >> 1) : (sc + dc) >> 1;
        });
    case kBlendAddWrap:
        return PerColorChannel(s, d, [](uint32_t sc, uint32_t dc, int) { return sc + dc; });
    case kBlendSubtractWrap:
        return PerColorChannel(s, d, [](uint32_t sc, uint32_t dc, int) { return dc - sc; });
    case kBlendOr:
        return s | d;
    case kBlendAnd:
        return s & d;
    case kBlendXor:
        return s ^ d;
    case kBlendMultiply:
        // 255 x 255 >> 8 is 254, so multiplying by white darkens slightly.
        return PerColorChannel(s, d, [](uint32_t sc, uint32_t dc, int) { return (sc * dc) >> 8; });
    case kBlendMin:
        return PerByte(s, d, [](uint32_t sc, uint32_t dc) { return std::min(sc, dc); });
    case kBlendMax:
        return PerByte(s, d, [](uint32_t sc, uint32_t dc) { return std::max(sc, dc); });
    default:
        return 0;
    }
}

// The weight of a colour on a 256 = 1.0 scale, or -1 when nothing is drawn.
int SourceWeight256(uint32_t argb, DrawFlags flags) {
    // Alpha a gives weight a + 1, so 255 is full weight 256 and 1 is weight 2. Alpha 0 and full
    // transparency return -1, and callers then leave the destination untouched.
    int weight = static_cast<int>(kWeightOne256);
    if ((flags & kDrawUseAlpha) != 0) {
        const int alpha = static_cast<int>(argb >> 24);
        if (alpha == 0) {
            return -1;
        }
        weight = alpha + 1;
    }
    const int transparency = GetTransparency(flags);
    if (transparency >= kTransparencyNone256) {
        return -1;
    }
    if (transparency > 0) {
        // Scales the weight by the remaining opacity, truncating, on the kTransparencyNone256
        // scale.
        weight = weight * (kTransparencyNone256 - transparency) / kTransparencyNone256;
    }
    return weight;
}

// The fast rules of ops 0 and 1 for 32-bit pixels with 8-bit channels; false when the
// destination stays as it is.
bool Blend32(uint32_t s, uint32_t& d, unsigned op, bool useAlpha, int transparency) {
    // Callers reach this only for kBlendCopy and kBlendAdd. opacity is the MixBytes weight of the
    // source.
    const uint32_t opacity = static_cast<uint32_t>(kTransparencyNone256 - transparency);
    const uint32_t alpha = s >> 24;
    if (op == kBlendCopy) {
        if (!useAlpha) {
            d = MixBytes(s, d, opacity);
            return true;
        }
        // Alpha combined with opacity. The + 1 below makes alpha 255 at full opacity a weight of
        // 256, an exact copy. For example, alpha 128 at opacity 256 gives weight 129.
        const uint32_t scaled = (alpha * opacity) >> 8;
        if (scaled == 0) {
            return false;
        }
        // The colour bytes come from the mix and the destination keeps its own alpha byte.
        d = (MixBytes(s, d, scaled + 1) & kColorBytes) | (d & kAlphaByte);
        return true;
    }
    if (!useAlpha) {
        d = AddColorSaturated(d, ScaleColor(s, opacity));
        return true;
    }
    if (transparency == 0 && alpha == 0) {
        return false;
    }
    // Additive: the source colour scaled by (alpha + 1) x opacity / 256 is added with saturation.
    d = AddColorSaturated(d, ScaleColor(s, ((alpha + 1) * opacity) >> 8));
    return true;
}

// One axis of clipping: length pixels from source land at target; both origins move by the
// larger overhang and the run is cut to both sizes.
bool ClipAxis(int64_t& source, int64_t& target, int64_t& length, int64_t sourceSize,
              int64_t targetSize) {
    // Example: source -3, target 5, length 10, sizes 8 and 20 give an overhang of 3, then source
    // 0, target 8 and length min(7, 8, 12) = 7.
    const int64_t overhang = std::max({int64_t{0}, -source, -target});
    source += overhang;
    target += overhang;
    length = std::min({length - overhang, sourceSize - source, targetSize - target});
    return length > 0;
}

// The part [first, last) of a destination run of length pixels from offset that lies
// inside size.
bool ClipDestination(int64_t offset, int64_t length, int64_t size, int64_t& first, int64_t& last) {
    // Example: offset -5, length 10, size 8 give first 5 and last min(10, 13) = 10.
    first = std::max<int64_t>(0, -offset);
    last = std::min<int64_t>(length, size - offset);
    return last > first;
}

bool IsUsableSource(const IxaRectF& r) {
    // Rejects NaN, infinities, magnitudes beyond kMaxSourceCoordinate and empty or negative sizes
    // before any fixed-point conversion.
    const double values[] = {r.x, r.y, r.width, r.height};
    for (double v : values) {
        if (!std::isfinite(v) || std::fabs(v) > kMaxSourceCoordinate) {
            return false;
        }
    }
    return r.width > 0 && r.height > 0;
}

// The shift of a reduction to 1/2, 1/4 or 1/8 (or 1: 0) of the size, or -1 for others.
int ReductionShift(double destinationSize, double sourceSize) {
    constexpr int kMaxShift = 3;
    // A destination equal to half the source counts as shift 1 even when dividing first would miss
    // the tolerance.
    if (std::fabs(destinationSize - sourceSize / 2) < kRatioTolerance) {
        return 1;
    }
    const double ratio = destinationSize / sourceSize;
    // Tries ratios 1, 1/2, 1/4 and 1/8. For example, 100 from 400 gives ratio 0.25, which is shift
    // 2. Shift 0 lets one axis stay unscaled while the other halves, giving 1 x 2 blocks.
    for (int shift = 0; shift <= kMaxShift; ++shift) {
        if (std::fabs(ratio - 1.0 / static_cast<double>(1 << shift)) < kRatioTolerance) {
            return shift;
        }
    }
    return -1;
}

} // namespace

// distance is in 16.16 units and the weight uses 16384 as 1.0. SampleFiltered multiplies weights
// from two axes.
int FilterKernelWeight(int64_t distance, DrawFlags flags) {
    constexpr int64_t kBoxLow = -0x7FFF;
    constexpr int64_t kBoxHigh = 0x8000;
    const int64_t magnitude = distance < 0 ? -distance : distance;
    const double c = static_cast<double>(magnitude) / static_cast<double>(kPositionOne16);
    const auto scaled = [](double weight) {
        return static_cast<int>(std::lround(kKernelOne14 * weight));
    };
    switch (GetFilter(flags)) {
    case kFilterBox:
        // The range holds 65536 consecutive distances, so among taps spaced one pixel apart
        // exactly one gets the full weight.
        return distance >= kBoxLow && distance <= kBoxHigh ? kKernelOne14 : 0;
    case kFilterLinear:
        // Tent kernel: 16384 at distance 0, 8192 at half a pixel, 0 from one pixel on.
        return magnitude < kPositionOne16 ? static_cast<int>((kPositionOne16 - magnitude) >> 2) : 0;
    case kFilterCubicLagrange:
        // Interpolating kernel: 1.0 at c = 0 and 0 at c = 1, with negative lobes between 1 and 2.
        if (c < 1) {
            return scaled(1 - c / 2 - c * c + c * c * c / 2);
        }
        if (c < 2) {
            return scaled(1 + c * c - (c * c * c + 11 * c) / 6);
        }
        return 0;
    default:
        // Cubic B-spline: about 2/3 (10923) at c = 0 and 1/6 (2731) at c = 1. At a whole position
        // the taps give 2731 + 10923 + 2731 = 16385, close to 1.0.
        if (c < 1) {
            return scaled(c * c * c / 2 - c * c + 2.0 / 3.0);
        }
        if (c < 2) {
            return scaled((2 - c) * (2 - c) * (2 - c) / 6);
        }
        return 0;
    }
}

void IxaImage::BlendPixel(int x, int y, uint32_t argb, DrawFlags flags) {
    // The pixel is skipped when PlaceForWrite(x, y, flags) returns false.
    if (!PlaceForWrite(x, y, flags)) {
        return;
    }
    if (!HasBlending(flags)) {
        // Without blending, the colour is only converted to the image format, alpha included.
        WriteRaw(x, y, FromArgb(argb));
        return;
    }
    const int weight = SourceWeight256(argb, flags);
    if (weight < 0) {
        return;
    }
    // Blending always runs on 8-bit ARGB, so wider formats lose precision on this path.
    const uint32_t destination = RawToArgb(ReadRaw(x, y));
    const uint32_t result = ApplyBlendOp(GetBlendOp(flags), argb, destination);
    const uint32_t mixed = weight < static_cast<int>(kWeightOne256)
                               ? MixBytes(result, destination, static_cast<uint32_t>(weight))
                               : result;
    WriteRaw(x, y, FromArgb(mixed));
}

void IxaImage::BlendPixelNative(int x, int y, uint64_t value, DrawFlags flags) {
    // The native value goes through ARGB, so blending behaves the same as for an ARGB colour.
    BlendPixel(x, y, RawToArgb(value), flags);
}

void IxaImage::DrawRect(const IxaRect& source, IxaImage& destination, int x, int y,
                        DrawFlags flags) const {
    // Full transparency, or an empty image on either side, draws nothing.
    if (GetTransparency(flags) >= kTransparencyNone256 || IsEmpty() || destination.IsEmpty()) {
        return;
    }
    // Clipping in 64 bits keeps x plus the overhang from overflowing int.
    int64_t sourceX = source.x;
    int64_t sourceY = source.y;
    int64_t targetX = x;
    int64_t targetY = y;
    int64_t width = source.width;
    int64_t height = source.height;
    if (!ClipAxis(sourceX, targetX, width, width_, destination.width_) ||
        !ClipAxis(sourceY, targetY, height, height_, destination.height_)) {
        return;
    }
    const Span span{static_cast<int>(sourceX), static_cast<int>(sourceY), static_cast<int>(targetX),
                    static_cast<int>(targetY), static_cast<int>(width),   static_cast<int>(height)};
    // Dropping use-alpha for alpha-less sources comes before the HasBlending test, so use-alpha
    // alone on such a source becomes a plain copy.
    flags = WithoutUnusableAlpha(flags, format_);
    const unsigned op = GetBlendOp(flags);
    // Path choice: raw copy for matching layouts without blending, packed 32-bit blend for Copy
    // and Add, and per-pixel conversion for everything else.
    if (IsSameFormatIgnoringAlpha(format_, destination.format_)) {
        if (!HasBlending(flags)) {
            CopySpan(span, destination);
            return;
        }
        if (Is32BitWith8BitChannels(format_) && (op == kBlendCopy || op == kBlendAdd)) {
            BlendSpan32(span, destination, flags);
            return;
        }
    }
    ConvertSpan(span, destination, flags);
}

void IxaImage::Draw(IxaImage& destination, int x, int y, DrawFlags flags) const {
    DrawRect(IxaRect(0, 0, width_, height_), destination, x, y, flags);
}

void IxaImage::CopySpan(const Span& span, IxaImage& destination) const {
    // Whole-byte formats copy rows with both strides. Formats under 8 bits go pixel by pixel,
    // because a run may start inside a byte.
    const int bits = GetBitsPerPixel();
    if (bits >= 8) {
        const ptrdiff_t pixelBytes = bits / 8;
        CopyRows(destination.GetRow(span.destinationY) + span.destinationX * pixelBytes,
                 GetRow(span.sourceY) + span.sourceX * pixelBytes,
                 static_cast<int>(span.width * pixelBytes), span.height, destination.stride_,
                 stride_);
    } else {
        for (int row = 0; row < span.height; ++row) {
            for (int i = 0; i < span.width; ++i) {
                destination.WriteRaw(span.destinationX + i, span.destinationY + row,
                                     ReadRaw(span.sourceX + i, span.sourceY + row));
            }
        }
    }
    // Padding or missing alpha bits of the source must not make the copy transparent.
    if (!FormatHasAlpha(format_) && FormatHasAlpha(destination.format_)) {
        destination.MakeSpanOpaque(span);
    }
}

// Called on the destination, so it uses the span's destination rectangle and ORs in this image's
// own alpha bits.
void IxaImage::MakeSpanOpaque(const Span& span) {
    const uint64_t alphaBits = GetAlphaBits(format_);
    for (int row = 0; row < span.height; ++row) {
        for (int i = 0; i < span.width; ++i) {
            const int x = span.destinationX + i;
            const int y = span.destinationY + row;
            WriteRaw(x, y, ReadRaw(x, y) | alphaBits);
        }
    }
}

void IxaImage::BlendSpan32(const Span& span, IxaImage& destination, DrawFlags flags) const {
    constexpr ptrdiff_t kPixelBytes = 4;
    // An RGB_32 source has its padding byte forced to 255 so that Blend32 treats it as opaque.
    const uint32_t alphaFill = OpaquePadding32(format_);
    const unsigned op = GetBlendOp(flags);
    const bool useAlpha = (flags & kDrawUseAlpha) != 0;
    const int transparency = GetTransparency(flags);
    for (int row = 0; row < span.height; ++row) {
        const uint8_t* in = GetRow(span.sourceY + row) + span.sourceX * kPixelBytes;
        uint8_t* out =
            destination.GetRow(span.destinationY + row) + span.destinationX * kPixelBytes;
        for (ptrdiff_t i = 0; i < span.width; ++i) {
            // The destination word is stored back only when Blend32 reports a change.
            uint32_t pixel = LoadLE32(out + i * kPixelBytes);
            if (Blend32(LoadLE32(in + i * kPixelBytes) | alphaFill, pixel, op, useAlpha,
                        transparency)) {
                StoreLE32(out + i * kPixelBytes, pixel);
            }
        }
    }
}

void IxaImage::ConvertSpan(const Span& span, IxaImage& destination, DrawFlags flags) const {
    const PixelFormatInfo& from = GetPixelFormatInfo(format_);
    const PixelFormatInfo& to = GetPixelFormatInfo(destination.format_);
    // Without blending, values of more than 32 bits and 16-bit channels going to 8-bit ones are
    // converted directly rather than through 8-bit ARGB.
    const bool direct =
        !HasBlending(flags) && (from.bitsPerPixel > 32 || to.bitsPerPixel > 32 ||
                                (from.bitsPerChannel == 16 && to.bitsPerChannel == 8));
    for (int row = 0; row < span.height; ++row) {
        for (int i = 0; i < span.width; ++i) {
            const uint64_t value = ReadRaw(span.sourceX + i, span.sourceY + row);
            const int x = span.destinationX + i;
            const int y = span.destinationY + row;
            if (direct) {
                destination.WriteRaw(x, y, ConvertPixel64(value, format_, destination.format_));
            } else {
                destination.BlendPixel(x, y, RawToArgb(value), flags);
            }
        }
    }
}

void IxaImage::StretchDraw(IxaImage& destination, int x, int y, int width, int height,
                           DrawFlags flags) const {
    // The source rectangle is the whole image in float coordinates.
    StretchDrawRect(IxaRectF(0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_)),
                    destination, x, y, width, height, flags);
}

void IxaImage::StretchDrawRect(const IxaRectF& source, IxaImage& destination, int x, int y,
                               int width, int height, DrawFlags flags) const {
    if (width <= 0 || height <= 0 || GetTransparency(flags) >= kTransparencyNone256 || IsEmpty() ||
        destination.IsEmpty() || !IsUsableSource(source)) {
        return;
    }
    const double sx = source.x;
    const double sy = source.y;
    const double sw = source.width;
    const double sh = source.height;
    // An exact integer origin and unchanged size is an unscaled draw, which DrawRect handles with
    // its fast paths.
    if (IsWhole(sx) && IsWhole(sy) && width == sw && height == sh) {
        DrawRect(IxaRect(static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)),
                         width, height),
                 destination, x, y, flags);
        return;
    }
    // Enlarging on both axes samples. Any other case, such as 100 x 100 to 50 x 200, goes down the
    // reduction paths.
    if (width > sw && height > sh) {
        StretchDrawSampled(source, destination, x, y, width, height, flags);
        return;
    }
    flags = WithoutUnusableAlpha(flags, format_);
    // ReduceByBlocks returns false when its narrow conditions fail, and the general area average
    // then takes over.
    if (!ReduceByBlocks(sx, sy, sw, sh, destination, x, y, width, height, flags)) {
        ReduceByAreas(sx, sy, sw, sh, destination, x, y, width, height, flags);
    }
}

bool IxaImage::ReduceByBlocks(double sx, double sy, double sw, double sh, IxaImage& destination,
                              int x, int y, int width, int height, DrawFlags flags) const {
    if (!Is32BitWith8BitChannels(format_) ||
        !IsSameFormatIgnoringAlpha(format_, destination.format_) ||
        GetBlendOp(flags) != kBlendCopy || !IsWhole(sx) || !IsWhole(sy)) {
        return false;
    }
    // Both axes need power-of-two ratios. For example, 400 x 200 to 100 x 100 gives shifts 2 and
    // 1, so blocks are 4 x 2.
    const int shiftX = ReductionShift(width, sw);
    const int shiftY = ReductionShift(height, sh);
    const int64_t left = std::llround(sx);
    const int64_t top = std::llround(sy);
    // Blocks are summed only from inside the source; other rectangles take the area path,
    // which reads clamped.
    if (shiftX < 0 || shiftY < 0 || left < 0 || top < 0 ||
        left + (int64_t{width} << shiftX) > width_ || top + (int64_t{height} << shiftY) > height_) {
        return false;
    }
    int64_t firstColumn, lastColumn, firstRow, lastRow;
    if (!ClipDestination(x, width, destination.width_, firstColumn, lastColumn) ||
        !ClipDestination(y, height, destination.height_, firstRow, lastRow)) {
        // True here means handled: a fully clipped destination needs no fallback.
        return true;
    }
    constexpr ptrdiff_t kPixelBytes = 4;
    const uint32_t alphaFill = OpaquePadding32(format_);
    const bool useAlpha = (flags & kDrawUseAlpha) != 0;
    const int blockWidth = 1 << shiftX;
    const int blockHeight = 1 << shiftY;
    for (int64_t i = firstRow; i < lastRow; ++i) {
        uint8_t* out = destination.GetRow(static_cast<int>(y + i));
        for (int64_t j = firstColumn; j < lastColumn; ++j) {
            // Per-byte sums stay within 64 x 255, far below 32 bits.
            uint32_t sums[4] = {};
            for (int by = 0; by < blockHeight; ++by) {
                const uint8_t* in = GetRow(static_cast<int>(top + (i << shiftY) + by)) +
                                    (left + (j << shiftX)) * kPixelBytes;
                for (int bx = 0; bx < blockWidth; ++bx) {
                    const uint32_t pixel = LoadLE32(in + bx * kPixelBytes) | alphaFill;
                    for (int c = 0; c < 4; ++c) {
                        sums[c] += ByteAt(pixel, 8 * c);
                    }
                }
            }
            uint32_t mean = 0;
            for (int c = 0; c < 4; ++c) {
                // Truncating mean. For example, bytes 10, 11, 12 and 13 in a 2 x 2 block sum to
                // 46, and 46 >> 2 = 11.
                mean |= (sums[c] >> (shiftX + shiftY)) << (8 * c);
            }
            uint8_t* target = out + (x + j) * kPixelBytes;
            if (!useAlpha) {
                StoreLE32(target, mean);
                continue;
            }
            // With use-alpha, the mean colour is mixed in by the mean alpha and the destination
            // keeps its alpha. A mean alpha of 0 leaves the pixel as it is.
            const uint32_t alpha = mean >> 24;
            if (alpha >= 1) {
                const uint32_t old = LoadLE32(target);
                StoreLE32(target,
                          (MixBytes(mean, old, alpha + 1) & kColorBytes) | (old & kAlphaByte));
            }
        }
    }
    return true;
}

void IxaImage::ReduceByAreas(double sx, double sy, double sw, double sh, IxaImage& destination,
                             int x, int y, int width, int height, DrawFlags flags) const {
    int64_t firstColumn, lastColumn, firstRow, lastRow;
    if (!ClipDestination(x, width, destination.width_, firstColumn, lastColumn) ||
        !ClipDestination(y, height, destination.height_, firstRow, lastRow)) {
        return;
    }
    const double unit = static_cast<double>(kAreaOne10);
    // Source origin and edges are rounded to 1/1024 pixel.
    const int64_t originX = std::llround(sx * unit);
    const int64_t originY = std::llround(sy * unit);
    // Maps a destination index to its source edge offset. For example, sw 300 and width 100 give
    // column j the area [3072j, 3072(j + 1)), which is three source pixels.
    const auto edge = [unit](int64_t index, double sourceSize, int destinationSize) {
        return std::llround(static_cast<double>(index) * unit * sourceSize / destinationSize);
    };
    for (int64_t i = firstRow; i < lastRow; ++i) {
        const int64_t y0 = originY + edge(i, sh, height);
        const int64_t y1 = originY + edge(i + 1, sh, height);
        for (int64_t j = firstColumn; j < lastColumn; ++j) {
            const int64_t x0 = originX + edge(j, sw, width);
            const int64_t x1 = originX + edge(j + 1, sw, width);
            // The averaged colour is blended through BlendPixel, so every blend op and format
            // works here.
            destination.BlendPixel(static_cast<int>(x + j), static_cast<int>(y + i),
                                   AverageArea64(x0, y0, x1, y1, flags), flags);
        }
    }
}

uint32_t IxaImage::AverageArea(const IxaRect& area, DrawFlags flags) const {
    // The rectangle's edges go unchanged to AverageArea64, whose coordinates are in 1/1024-pixel
    // units.
    return AverageArea64(area.x, area.y, int64_t{area.x} + area.width,
                         int64_t{area.y} + area.height, flags);
}

uint32_t IxaImage::AverageArea64(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                                 DrawFlags flags) const {
    // Empty or inverted areas give 0, which also keeps the division below from dividing by zero.
    if (IsEmpty() || x1 <= x0 || y1 <= y0) {
        return 0;
    }
    AreaSum sums[4] = {};
    // Visits each source row the area touches. coverage is the part of that row inside [y0, y1),
    // up to 1024.
    for (int64_t row = FloorDiv(y0, kAreaOne10); row * kAreaOne10 < y1; ++row) {
        const int64_t coverage =
            std::min(y1, (row + 1) * kAreaOne10) - std::max(y0, row * kAreaOne10);
        int64_t rowSums[4] = {};
        AccumulateSpan(row, x0, x1, flags, rowSums);
        for (int c = 0; c < 4; ++c) {
            // 128-bit products keep the row sums times coverage exact.
            sums[c] += static_cast<AreaSum>(rowSums[c]) * static_cast<AreaSum>(coverage);
        }
    }
    // Dividing by the full area gives the coverage-weighted mean. For example, x0 = 512, x1 = 1536
    // and y0 = 0, y1 = 1024 cover half of each of two pixels, so the result is their average.
    const AreaSum total = static_cast<AreaSum>(x1 - x0) * static_cast<AreaSum>(y1 - y0);
    uint32_t mean = 0;
    for (int c = 0; c < 4; ++c) {
        // Rounding can push the quotient above 255, so it is capped.
        const AreaSum channel = std::min<AreaSum>(sums[c] / total, kChannelMax);
        mean |= static_cast<uint32_t>(channel) << (8 * c);
    }
    return mean;
}

void IxaImage::AccumulateSpan(int64_t row, int64_t x0, int64_t x1, DrawFlags flags,
                              int64_t sums[4]) const {
    // As with rows, each touched column adds its byte values times the covered width.
    for (int64_t column = FloorDiv(x0, kAreaOne10); column * kAreaOne10 < x1; ++column) {
        const int64_t coverage =
            std::min(x1, (column + 1) * kAreaOne10) - std::max(x0, column * kAreaOne10);
        // Columns and rows outside the image are passed on as they are; GetPixelArgb gets the
        // flags to deal with them.
        const uint32_t argb = GetPixelArgb(ToCoordinate(column), ToCoordinate(row), flags);
        for (int c = 0; c < 4; ++c) {
            sums[c] += coverage * ByteAt(argb, 8 * c);
        }
    }
}

void IxaImage::StretchDrawSampled(const IxaRectF& source, IxaImage& destination, int x, int y,
                                  int width, int height, DrawFlags flags) const {
    if (GetTransparency(flags) >= kTransparencyNone256 || width <= 0 || height <= 0 || IsEmpty() ||
        destination.IsEmpty() || !IsUsableSource(source)) {
        return;
    }
    int64_t firstColumn, lastColumn, firstRow, lastRow;
    if (!ClipDestination(x, width, destination.width_, firstColumn, lastColumn) ||
        !ClipDestination(y, height, destination.height_, firstRow, lastRow)) {
        return;
    }
    flags = WithoutUnusableAlpha(flags, format_);
    const double one = static_cast<double>(kPositionOne16);
    // The step is truncated to 1/65536 pixel. For example, sw 10 and width 40 give 655360 / 40 =
    // 16384, a quarter pixel. Positions are left edges: pixel j samples startX + j x stepX.
    const int64_t stepX = std::llround(double{source.width} * one) / width;
    const int64_t stepY = std::llround(double{source.height} * one) / height;
    const int64_t startX = std::llround(double{source.x} * one);
    const int64_t startY = std::llround(double{source.y} * one);

    const unsigned op = GetBlendOp(flags);
    const int bits = GetBitsPerPixel();
    // The nearest-neighbour fast paths need matching layouts and no filter.
    const bool sameLayout =
        IsSameFormatIgnoringAlpha(format_, destination.format_) && GetFilter(flags) == 0;
    const bool copyNearest = sameLayout && !HasBlending(flags) && bits >= 8;
    const bool blendNearest32 = sameLayout && HasBlending(flags) &&
                                Is32BitWith8BitChannels(format_) &&
                                (op == kBlendCopy || op == kBlendAdd);
    // Sources without alpha are copied as opaque.
    const uint64_t opaqueBits = FormatHasAlpha(format_) ? 0 : GetAlphaBits(destination.format_);
    const uint32_t alphaFill = OpaquePadding32(format_);
    const bool useAlpha = (flags & kDrawUseAlpha) != 0;
    const int transparency = GetTransparency(flags);

    for (int64_t i = firstRow; i < lastRow; ++i) {
        const int64_t positionY = startY + i * stepY;
        const int targetY = static_cast<int>(y + i);
        for (int64_t j = firstColumn; j < lastColumn; ++j) {
            const int64_t positionX = startX + j * stepX;
            const int targetX = static_cast<int>(x + j);
            int nearestX = ToCoordinate(FloorDiv(positionX, kPositionOne16));
            int nearestY = ToCoordinate(FloorDiv(positionY, kPositionOne16));
            if (copyNearest || blendNearest32) {
                // Raw reads skip GetPixelArgb, so the coordinates first go through WrapOrClamp
                // with the flags.
                WrapOrClamp(nearestX, nearestY, flags);
                const uint64_t value = ReadRaw(nearestX, nearestY);
                if (copyNearest) {
                    destination.WriteRaw(targetX, targetY, value | opaqueBits);
                    continue;
                }
                // The fast blend path handles only 32-bit words, so the raw value fits in
                // uint32_t.
                uint32_t pixel = static_cast<uint32_t>(destination.ReadRaw(targetX, targetY));
                if (Blend32(static_cast<uint32_t>(value) | alphaFill, pixel, op, useAlpha,
                            transparency)) {
                    destination.WriteRaw(targetX, targetY, pixel);
                }
                continue;
            }
            const uint32_t argb = GetFilter(flags) != 0
                                      ? SampleFiltered(positionX, positionY, flags)
                                      : GetPixelArgb(nearestX, nearestY, flags);
            destination.BlendPixel(targetX, targetY, argb, flags);
        }
    }
}

uint32_t IxaImage::SampleFiltered(int64_t x, int64_t y, DrawFlags flags) const {
    if (IsEmpty()) {
        return 0;
    }
    constexpr int kTaps = 4;
    // Four taps per axis start one pixel before the pixel holding the position. At x = 5 x 65536
    // the taps are columns 4 to 7, at distances -1, 0, 1 and 2 pixels, with B-spline weights 2731,
    // 10923, 2731 and 0.
    const int64_t firstColumn = FloorDiv(x, kPositionOne16) - 1;
    const int64_t firstRow = FloorDiv(y, kPositionOne16) - 1;
    int64_t weightsX[kTaps];
    int64_t weightsY[kTaps];
    for (int k = 0; k < kTaps; ++k) {
        weightsX[k] = FilterKernelWeight((firstColumn + k) * kPositionOne16 - x, flags);
        weightsY[k] = FilterKernelWeight((firstRow + k) * kPositionOne16 - y, flags);
    }
    int64_t sums[4] = {};
    for (int r = 0; r < kTaps; ++r) {
        for (int c = 0; c < kTaps; ++c) {
            // 14-bit times 14-bit weights give 28 fractional bits; flooring away 10 leaves 18.
            const int64_t weight =
                FloorDiv(weightsX[c] * weightsY[r], int64_t{1} << kSampleWeightShift);
            const uint32_t argb =
                GetPixelArgb(ToCoordinate(firstColumn + c), ToCoordinate(firstRow + r), flags);
            for (int channel = 0; channel < 4; ++channel) {
                sums[channel] += weight * ByteAt(argb, 8 * channel);
            }
        }
    }
    uint32_t result = 0;
    for (int channel = 0; channel < 4; ++channel) {
        // Negative kernel lobes can push sums below 0 or above 255, so each channel is clamped
        // after the shift.
        const int64_t value = FloorDiv(sums[channel], int64_t{1} << kSampleSumShift);
        result |= static_cast<uint32_t>(std::clamp<int64_t>(value, 0, kChannelMax))
                  << (8 * channel);
    }
    return result;
}

void IxaImage::FillRect(int x, int y, int width, int height, uint32_t argb, DrawFlags flags) {
    // A filled rectangle takes the clipped fill directly. Otherwise four non-overlapping pieces
    // draw the outline, so blended pixels are blended once.
    if ((flags & kDrawFilled) != 0) {
        FillClipped(x, y, width, height, argb, flags);
        return;
    }
    const int64_t left = x;
    const int64_t top = y;
    const int64_t w = width;
    const int64_t h = height;
    if (w <= 0 || h <= 0) {
        return;
    }
    const DrawFlags filled = flags | kDrawFilled;
    // Top row across the full width, then the left column below it.
    FillClipped(left, top, w, 1, argb, filled);
    if (h > 1) {
        FillClipped(left, top + 1, 1, h - 1, argb, filled);
    }
    // Bottom row from the second column. For a 4 x 3 outline that is 4 + 2 + 3 + 1 = 10 pixels,
    // the perimeter.
    if (w >= 2 && h >= 2) {
        FillClipped(left + 1, top + h - 1, w - 1, 1, argb, filled);
    }
    // An outline one pixel wide has no right column apart from its left one; drawing both
    // would blend those pixels twice.
    if (w >= 2 && h > 2) {
        FillClipped(left + w - 1, top + 1, 1, h - 2, argb, filled);
    }
}

void IxaImage::DrawHorizontalLine(int x1, int x2, int y, uint32_t argb, DrawFlags flags) {
    // Endpoints may come in either order and both are drawn. The 64-bit difference avoids overflow
    // when the ends are INT_MIN and INT_MAX.
    FillClipped(std::min(x1, x2), y, std::abs(int64_t{x2} - x1) + 1, 1, argb, flags | kDrawFilled);
}

void IxaImage::DrawVerticalLine(int x, int y1, int y2, uint32_t argb, DrawFlags flags) {
    FillClipped(x, std::min(y1, y2), 1, std::abs(int64_t{y2} - y1) + 1, argb, flags | kDrawFilled);
}

void IxaImage::FillClipped(int64_t x, int64_t y, int64_t width, int64_t height, uint32_t argb,
                           DrawFlags flags) {
    if (IsEmpty() || GetTransparency(flags) >= kTransparencyNone256 || width <= 0 || height <= 0) {
        return;
    }
    // Clips to the image in 64 bits; the clipped values fit back into int.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(x + width, width_);
    const int64_t bottom = std::min<int64_t>(y + height, height_);
    if (right <= left || bottom <= top) {
        return;
    }
    const int clippedX = static_cast<int>(left);
    const int clippedY = static_cast<int>(top);
    const int clippedWidth = static_cast<int>(right - left);
    const int clippedHeight = static_cast<int>(bottom - top);
    if (HasBlending(flags)) {
        FillBlended(clippedX, clippedY, clippedWidth, clippedHeight, argb, flags);
    } else {
        FillSolid(clippedX, clippedY, clippedWidth, clippedHeight, argb);
    }
}

void IxaImage::FillBlended(int x, int y, int width, int height, uint32_t argb, DrawFlags flags) {
    // Band rows keep the band near kFillBandPixels pixels, with at least one row and at most the
    // fill's height. For example, width 1000 and height 200 draw bands of 65 rows at offsets 0, 65
    // and 130, then 5 rows at 195.
    const int bandRows = static_cast<int>(std::clamp<int64_t>(kFillBandPixels / width, 1, height));
    IxaImage band(width, bandRows, PF_ARGB_32);
    if (band.IsEmpty()) {
        return;
    }
    for (int row = 0; row < bandRows; ++row) {
        Fill32(band.GetRow(row), argb, width);
    }
    // Only the blending bits go on to DrawRect, so the band is blended through the same paths as
    // image draws.
    const DrawFlags blendFlags = flags & (kDrawBlendOpMask | kDrawUseAlpha | kDrawTransparencyMask);
    for (int done = 0; done < height; done += bandRows) {
        band.DrawRect(IxaRect(0, 0, width, std::min(bandRows, height - done)), *this, x, y + done,
                      blendFlags);
    }
}

void IxaImage::FillSolid(int x, int y, int width, int height, uint32_t argb) {
    // The colour is converted once, then written in whole runs for each byte-aligned depth.
    const uint64_t value = FromArgb(argb);
    const int bits = GetBitsPerPixel();
    const ptrdiff_t offset = static_cast<ptrdiff_t>(x) * (bits / 8);
    for (int row = y; row < y + height; ++row) {
        uint8_t* out = GetRow(row) + offset;
        switch (bits) {
        case 8:
            // 8-bit formats fill with the low byte of the converted value.
            std::memset(out, static_cast<int>(value & 0xFFu), static_cast<size_t>(width));
            break;
        case 16:
            Fill16(out, static_cast<uint32_t>(value), width);
            break;
        case 24:
            Fill24(out, static_cast<uint32_t>(value), width);
            break;
        case 32:
            Fill32(out, static_cast<uint32_t>(value), width);
            break;
        case 48:
            Fill48(out, value, width);
            break;
        case 64:
            Fill64(out, value, width);
            break;
        default:
            // Depths under 8 bits go through WriteRaw. There, bits / 8 is 0, so offset and out are
            // not used for addressing.
            for (int i = 0; i < width; ++i) {
                WriteRaw(x + i, row, value);
            }
            break;
        }
    }
}
