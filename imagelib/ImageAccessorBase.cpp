/*
 * Implements the row work shared by the accessors: conversion between rows of the accessor's pixel
 * format and the 16-bit channel values the resize code computes in, edge replication, and
 * clearing. ReadRow clamps y and calls the subclass's ReadRowRaw. A subclass typically hands its
 * row to ReadSpanReplicated, which splits the span into the parts left of, inside and right of the
 * row and converts each through RowsToChannels16. Formats of 8 or 16 bits per channel are
 * converted here directly, by a block copy or a loop; other formats, such as packed pixels, go
 * through ConvertPixelRow to or from the 16-bit format of their colour model.
 */
#include "imagelib/ImageAccessorBase.h"

#include "imagelib/PixelBytes.h"
#include "imagelib/PixelRows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// Rows of 16-bit channels are stored as little-endian words, so on this byte order a block copy
// moves them unchanged.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "16-bit rows are little-endian words");

namespace {

// 257 spreads 0..255 evenly over 0..65535: 255 * 257 = 65535, and 0x12 becomes 0x1212.
constexpr int kWiden8To16 = 257;
constexpr std::uint8_t kOpaquePad8 = 0xFF;
constexpr std::uint16_t kOpaquePad16 = 0xFFFF;

// Widens to size_t before multiplying, so large pixel counts do not overflow int.
std::size_t ChannelIndex(std::int64_t pixels, int channels) {
    return static_cast<std::size_t>(pixels) * static_cast<std::size_t>(channels);
}

} // namespace

ImageAccessorBase::ImageAccessorBase(void* owner, PixelFormat format, int height)
    : owner_(owner), format_(format), height_(height) {}

void ImageAccessorBase::ReadRow(int x, int count, int y, std::uint16_t* channels) {
    const int height = GetHeight();
    // An image without rows reads as zeros; the clamp below needs height - 1 >= 0.
    if (height <= 0) {
        ClearChannels(count, channels);
        return;
    }
    // Example: with height 100, y = -3 reads row 0 and y = 250 reads row 99.
    ReadRowRaw(x, count, std::clamp(y, 0, height - 1), channels);
}

void ImageAccessorBase::WriteRow(int, int, int, const std::uint16_t*) {}

int ImageAccessorBase::GetChannelCount() const {
    return GetPixelFormatInfo(format_).channels;
}

PixelFormat ImageAccessorBase::GetFormat16() const {
    // Rgb and Bgr share one 16-bit format; the channels keep their memory order, so both give
    // three values per pixel.
    switch (GetPixelFormatInfo(format_).colorModel) {
    case kColorModelGray:
        return PF_GRAY_16;
    case kColorModelGrayAlpha:
        return PF_GRAY_ALPHA_16;
    case kColorModelRgb:
    case kColorModelBgr:
        return PF_RGB_48;
    case kColorModelArgb:
        return PF_ARGB_64;
    case kColorModelCmyk:
        return PF_CMYK_64;
    default:
        // Colour models without a 16-bit counterpart give 0, which HasChannelRows reads as having
        // no channel rows.
        return PixelFormat(0);
    }
}

void ImageAccessorBase::RowsToChannels16(int x, int count, const std::uint8_t* row,
                                         std::uint16_t* channels) const {
    if (count <= 0) {
        return;
    }
    // Without a 16-bit format there is nothing to convert into, so the pixels read as zeros.
    if (!HasChannelRows()) {
        ClearChannels(count, channels);
        return;
    }
    const PixelFormatInfo& info = GetPixelFormatInfo(format_);
    const int n = info.channels;
    const std::size_t pixelBytes = static_cast<std::size_t>(info.bitsPerPixel / 8);
    const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * pixelBytes;
    // A pixel is padded when it holds more bits than its channels, for example 32 bits for three
    // 8-bit channels; the extra bytes are skipped on reading.
    const bool padded = info.bitsPerPixel != n * info.bitsPerChannel;
    if (info.bitsPerChannel == 8) {
        for (int i = 0; i < count; ++i, pixel += pixelBytes) {
            for (int c = 0; c < n; ++c) {
                channels[ChannelIndex(i, n) + c] =
                    static_cast<std::uint16_t>(pixel[c] * kWiden8To16);
            }
        }
    } else if (info.bitsPerChannel == 16 && !padded) {
        // Unpadded 16-bit rows already have the layout of the channel array, so one copy converts
        // the whole span.
        std::memcpy(channels, pixel, ChannelIndex(count, n) * sizeof(std::uint16_t));
    } else if (info.bitsPerChannel == 16) {
        for (int i = 0; i < count; ++i, pixel += pixelBytes) {
            for (int c = 0; c < n; ++c) {
                // Padded 16-bit pixels are read channel by channel, stepping over the pad words.
                channels[ChannelIndex(i, n) + c] =
                    static_cast<std::uint16_t>(LoadLE16(pixel + 2 * c));
            }
        }
    } else {
        // Formats that are neither 8 nor 16 bits per channel, such as packed sub-byte pixels, are
        // handled by ConvertToFormat16.
        ConvertToFormat16(x, count, row, channels);
    }
}

void ImageAccessorBase::RowsFromChannels16(int count, const std::uint16_t* channels,
                                           std::uint8_t* row) const {
    // A format without a 16-bit counterpart writes nothing and leaves the row as it was.
    if (count <= 0 || !HasChannelRows()) {
        return;
    }
    const PixelFormatInfo& info = GetPixelFormatInfo(format_);
    const int n = info.channels;
    const std::size_t pixelBytes = static_cast<std::size_t>(info.bitsPerPixel / 8);
    const bool padded = info.bitsPerPixel != n * info.bitsPerChannel;
    std::uint8_t* pixel = row;
    // The unused part of a padded pixel gets a defined, opaque value rather than whatever the
    // buffer held, as the pixel conversions also store.
    if (info.bitsPerChannel == 8 && !padded) {
        // The plain high bytes, in one loop over the row's samples that the compiler vectorises.
        const std::size_t samples = ChannelIndex(count, n);
        for (std::size_t k = 0; k < samples; ++k) {
            row[k] = static_cast<std::uint8_t>(channels[k] >> 8);
        }
    } else if (info.bitsPerChannel == 8) {
        for (int i = 0; i < count; ++i, pixel += pixelBytes) {
            for (int c = 0; c < n; ++c) {
                pixel[c] = static_cast<std::uint8_t>(channels[ChannelIndex(i, n) + c] >> 8);
            }
            // Example: three 8-bit channels in 4-byte pixels get 0xFF in the fourth byte.
            std::fill(pixel + n, pixel + pixelBytes, kOpaquePad8);
        }
    } else if (info.bitsPerChannel == 16 && !padded) {
        std::memcpy(row, channels, ChannelIndex(count, n) * sizeof(std::uint16_t));
    } else if (info.bitsPerChannel == 16) {
        for (int i = 0; i < count; ++i, pixel += pixelBytes) {
            for (int c = 0; c < n; ++c) {
                StoreLE16(pixel + 2 * c, channels[ChannelIndex(i, n) + c]);
            }
            // Pads are filled in 16-bit words after the channel words, up to the pixel's size.
            for (std::size_t pad = 2 * static_cast<std::size_t>(n); pad < pixelBytes; pad += 2) {
                StoreLE16(pixel + pad, kOpaquePad16);
            }
        }
    } else {
        // Other formats are converted from the 16-bit format of their colour model in one call.
        ConvertPixelRow(channels, row, GetFormat16(), format_, count, nullptr);
    }
}

void ImageAccessorBase::ReadSpanReplicated(int x, int count, const std::uint8_t* row, int width,
                                           std::uint16_t* channels) const {
    if (count <= 0) {
        return;
    }
    // A missing row or one without columns reads as zeros, since there is no edge pixel to repeat.
    if (row == nullptr || width <= 0) {
        ClearChannels(count, channels);
        return;
    }
    const int n = GetChannelCount();
    const std::int64_t first = x;
    const std::int64_t end = first + count;
    // Example: x = -2, count = 10 and width = 5 give left 2, inside 5 (columns 0 to 4) and right
    // 3; x = -20 with count 5 gives left 5 and nothing else.
    const std::int64_t left = std::clamp<std::int64_t>(-first, 0, count);
    const std::int64_t inside = std::max<std::int64_t>(0, std::min<std::int64_t>(end, width) -
                                                              std::max<std::int64_t>(first, 0));
    const std::int64_t right = count - left - inside;
    if (left > 0) {
        // The first pixel is converted once into the start of the output and then copied over the
        // rest of the left part.
        RowsToChannels16(0, 1, row, channels);
        RepeatFirstPixel(static_cast<int>(left), channels);
    }
    if (inside > 0) {
        RowsToChannels16(static_cast<int>(std::max<std::int64_t>(first, 0)),
                         static_cast<int>(inside), row, channels + ChannelIndex(left, n));
    }
    if (right > 0) {
        std::uint16_t* edge = channels + ChannelIndex(left + inside, n);
        // The last pixel is converted into the first slot of the right part and then repeated over
        // it.
        RowsToChannels16(width - 1, 1, row, edge);
        RepeatFirstPixel(static_cast<int>(right), edge);
    }
}

void ImageAccessorBase::ClearChannels(int count, std::uint16_t* channels) const {
    if (count > 0) {
        // count pixels times the channel count of zeros.
        std::fill_n(channels, ChannelIndex(count, GetChannelCount()), std::uint16_t(0));
    }
}

bool ImageAccessorBase::HasChannelRows() const {
    return GetFormat16() != PixelFormat(0);
}

void ImageAccessorBase::ConvertToFormat16(int x, int count, const std::uint8_t* row,
                                          std::uint16_t* channels) const {
    // Packed pixels narrower than a byte may start inside a byte; those up to the next byte
    // boundary are converted one by one from a byte of their own.
    const PixelFormatInfo& info = GetPixelFormatInfo(format_);
    const int bits = info.bitsPerPixel;
    const int n = info.channels;
    const PixelFormat format16 = GetFormat16();
    // Bit offset of pixel x; packed pixels sit from the low bits of each byte upward, as the shift
    // below reads them.
    const std::int64_t firstBit = static_cast<std::int64_t>(x) * bits;
    int lead = 0;
    // Example: 4-bit pixels from x = 3 start at bit 12, so pixel 3 is taken alone from the high
    // half of byte 1 and pixel 4 begins on byte 2.
    while (lead < count && (firstBit + static_cast<std::int64_t>(lead) * bits) % 8 != 0) {
        const std::int64_t bit = firstBit + static_cast<std::int64_t>(lead) * bits;
        // Each lead pixel is moved into the low bits of a byte of its own, so ConvertPixelRow sees
        // it at a byte start.
        const std::uint8_t pixel =
            static_cast<std::uint8_t>((row[bit / 8] >> (bit % 8)) & ((1 << bits) - 1));
        ConvertPixelRow(&pixel, channels + ChannelIndex(lead, n), format_, format16, 1, nullptr);
        ++lead;
    }
    // The rest of the span starts on a byte boundary and is converted in one call.
    if (lead < count) {
        const std::int64_t bit = firstBit + static_cast<std::int64_t>(lead) * bits;
        ConvertPixelRow(row + bit / 8, channels + ChannelIndex(lead, n), format_, format16,
                        count - lead, nullptr);
    }
}

void ImageAccessorBase::RepeatFirstPixel(int count, std::uint16_t* channels) const {
    const int n = GetChannelCount();
    // Starts at 1 because the first pixel is already in place; a count of 1 or less copies
    // nothing.
    for (int i = 1; i < count; ++i) {
        std::copy(channels, channels + n, channels + ChannelIndex(i, n));
    }
}
