/*
 * Converts rows of pixels between formats, copies blocks of rows and fills runs with repeated
 * little-endian values. ConvertPixelRow chooses one path per call. Palette indices of 1 to 8 bits
 * are looked up either through a table of pre-converted colours or in ARGB pieces. Identical
 * formats are copied as they are. Rows that differ only in 8- or 16-bit channels are widened or
 * narrowed directly. Every other pair is drawn from one one-row image onto another. The palette
 * helpers call ConvertPixelRow back with no palette, so that call always leaves by one of the
 * other paths.
 */
#include "imagelib/PixelRows.h"

#include "imagelib/IxaImage.h"
#include "imagelib/PixelBytes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kArgbBytes = 4;
// Entries of a palette of 8-bit indices, the largest table ConvertPaletteColours builds; it sizes
// that function's stack array.
constexpr int kMostColours = 256;

// Writes count copies of the first Bytes bytes of pattern.
template <size_t Bytes>
void FillPattern(void* destination, const uint8_t (&pattern)[Bytes], int count) {
    // Pixel i starts at i * Bytes, so a 3-byte pattern with count 4 fills 12 bytes; a count of
    // zero or less writes nothing.
    auto* out = static_cast<uint8_t*>(destination);
    for (int i = 0; i < count; ++i) {
        std::memcpy(out + static_cast<size_t>(i) * Bytes, pattern, Bytes);
    }
}

// The palette index of pixel i of a row of 1, 2, 4 or 8 bits per pixel.
unsigned ReadIndex(const uint8_t* row, int i, int bits) {
    if (bits == 8) {
        return row[i];
    }
    // Pixel 0 sits in the lowest bits of its byte: with 2 bits, pixel 5 is read from byte 1,
    // shifted right by 2 and masked with 3.
    const int perByte = 8 / bits;
    return (row[i / perByte] >> ((i % perByte) * bits)) & ((1u << bits) - 1);
}

// Looks the indices up in pieces that start on a byte in every format, so that rows as wide
// as a file may declare need no temporary row of their own size.
void ConvertThroughPaletteInPieces(const uint8_t* indices, uint8_t* destination, int indexBits,
                                   PixelFormat destinationFormat, int count,
                                   const uint32_t* palette) {
    // A multiple of 8, so each piece starts on a whole byte at any destination depth; at 1 bit per
    // pixel the second piece starts 4096 * 1 / 8 = 512 bytes in.
    constexpr int kPiecePixels = 4096;
    uint8_t argb[kPiecePixels * kArgbBytes];
    const int64_t destinationBits = GetBitsPerPixel(destinationFormat);
    for (int64_t first = 0; first < count; first += kPiecePixels) {
        const int pieceCount = static_cast<int>(std::min<int64_t>(kPiecePixels, count - first));
        for (int i = 0; i < pieceCount; ++i) {
            StoreLE32(argb + kArgbBytes * static_cast<size_t>(i),
                      palette[ReadIndex(indices, static_cast<int>(first) + i, indexBits)]);
        }
        // The ARGB piece is converted with no palette, so this call never comes back into the
        // palette path.
        ConvertPixelRow(argb, destination + first * destinationBits / 8, PF_ARGB_32,
                        destinationFormat, pieceCount, nullptr);
    }
}

// A row longer than its palette converts each colour once and copies it to its pixels.
void ConvertThroughPalette(const uint8_t* indices, uint8_t* destination, int indexBits,
                           PixelFormat destinationFormat, int count, const uint32_t* palette) {
    // Only rows with at least as many pixels as the palette has colours build the table; 4-bit
    // indices need 16 or more. An empty result, which ConvertPaletteColours also gives for
    // destinations under a byte per pixel, sends the row through the pieces instead.
    const std::vector<uint8_t> colours =
        count >= (1 << indexBits) ? ConvertPaletteColours(palette, indexBits, destinationFormat)
                                  : std::vector<uint8_t>();
    if (colours.empty()) {
        ConvertThroughPaletteInPieces(indices, destination, indexBits, destinationFormat, count,
                                      palette);
        return;
    }
    LookUpPaletteColours(indices, indexBits, colours, destinationFormat, destination, count);
}

bool IsChannelWidth8Or16(int bitsPerChannel) {
    return bitsPerChannel == 8 || bitsPerChannel == 16;
}

// Widens 8-bit channels to 16 bits or narrows 16-bit channels to their high byte, each side
// advancing by its own pixel size.
void ConvertChannelWidth(const uint8_t* source, uint8_t* destination, const PixelFormatInfo& from,
                         const PixelFormatInfo& to, int count) {
    // 255 * 257 = 65535, so full scale widens to full scale and 0xAB becomes 0xABAB; narrowing
    // keeps the high byte, so 0xABCD becomes 0xAB. Both models share one channel count, so
    // from.channels serves both sides.
    constexpr uint32_t kWiden8To16 = 257;
    const size_t sourcePixelBytes = static_cast<size_t>(from.bitsPerPixel / 8);
    const size_t destinationPixelBytes = static_cast<size_t>(to.bitsPerPixel / 8);
    for (int i = 0; i < count; ++i) {
        const uint8_t* in = source + sourcePixelBytes * static_cast<size_t>(i);
        uint8_t* out = destination + destinationPixelBytes * static_cast<size_t>(i);
        for (int c = 0; c < from.channels; ++c) {
            if (from.bitsPerChannel == 8) {
                StoreLE16(out + 2 * c, in[c] * kWiden8To16);
            } else {
                out[c] = static_cast<uint8_t>(LoadLE16(in + 2 * c) >> 8);
            }
        }
    }
}

} // namespace

void ConvertPixelRow(const void* source, void* destination, PixelFormat sourceFormat,
                     PixelFormat destinationFormat, int count, const uint32_t* palette) {
    // A count of zero or less writes nothing, even when a palette is given.
    if (count <= 0) {
        return;
    }
    const PixelFormatInfo& from = GetPixelFormatInfo(sourceFormat);
    const PixelFormatInfo& to = GetPixelFormatInfo(destinationFormat);
    const auto* in = static_cast<const uint8_t*>(source);
    // Sources of 1 to 8 bits per pixel with a palette are read as indices, whatever their colour
    // model.
    if (palette != nullptr && from.bitsPerPixel >= 1 && from.bitsPerPixel <= 8) {
        ConvertThroughPalette(in, static_cast<uint8_t*>(destination), from.bitsPerPixel,
                              destinationFormat, count, palette);
        return;
    }
    if (sourceFormat == destinationFormat) {
        // Bits are rounded up to whole bytes: 10 pixels at 1 bit copy 2 bytes.
        std::memcpy(destination, source,
                    static_cast<size_t>((int64_t{count} * from.bitsPerPixel + 7) / 8));
        return;
    }
    // Only a change between 8- and 16-bit channels within one colour model takes the direct path;
    // other depths fall through to drawing.
    if (from.colorModel == to.colorModel && from.bitsPerChannel != to.bitsPerChannel &&
        IsChannelWidth8Or16(from.bitsPerChannel) && IsChannelWidth8Or16(to.bitsPerChannel)) {
        ConvertChannelWidth(in, static_cast<uint8_t*>(destination), from, to, count);
        return;
    }
    // The source row is only read, although a view of it is writable.
    const IxaImage sourceRow(const_cast<void*>(source), count, 1, sourceFormat);
    IxaImage destinationRow(destination, count, 1, destinationFormat);
    // Every other pair of formats is drawn from one one-row image onto another at 0, 0.
    sourceRow.Draw(destinationRow, 0, 0, 0);
}

std::vector<uint8_t> ConvertPaletteColours(const uint32_t* palette, int indexBits,
                                           PixelFormat format) {
    const int pixelBits = GetBitsPerPixel(format);
    // Colours under a byte per pixel cannot each take whole bytes of the table, so the result is
    // empty, which ConvertThroughPalette takes as no table.
    if (pixelBits % 8 != 0 || indexBits < 1 || indexBits > 8) {
        return {};
    }
    const int colours = 1 << indexBits;
    uint8_t argb[kMostColours * kArgbBytes];
    // All 1 << indexBits entries are read, so the palette must hold that many.
    for (int i = 0; i < colours; ++i) {
        StoreLE32(argb + kArgbBytes * static_cast<size_t>(i), palette[i]);
    }
    // For example, 4-bit indices into a 24-bit format give 16 * 3 = 48 bytes.
    std::vector<uint8_t> converted(static_cast<size_t>(colours) *
                                   static_cast<size_t>(pixelBits / 8));
    ConvertPixelRow(argb, converted.data(), PF_ARGB_32, format, colours, nullptr);
    return converted;
}

void LookUpPaletteColours(const void* indices, int indexBits, const std::vector<uint8_t>& colours,
                          PixelFormat format, void* destination, int count) {
    const auto* in = static_cast<const uint8_t*>(indices);
    auto* out = static_cast<uint8_t*>(destination);
    // The colours must come from ConvertPaletteColours with the same indexBits and format, since
    // index n selects the pixelBytes bytes at n * pixelBytes.
    const size_t pixelBytes = static_cast<size_t>(GetBitsPerPixel(format) / 8);
    for (int i = 0; i < count; ++i) {
        std::memcpy(out + pixelBytes * static_cast<size_t>(i),
                    colours.data() + pixelBytes * ReadIndex(in, i, indexBits), pixelBytes);
    }
}

void CopyRows(void* destination, const void* source, int rowBytes, int rows, int destinationStride,
              int sourceStride) {
    if (rowBytes <= 0 || rows <= 0) {
        return;
    }
    auto* out = static_cast<uint8_t*>(destination);
    const auto* in = static_cast<const uint8_t*>(source);
    // When rows are packed on both sides, the whole block moves with one memmove.
    if (destinationStride == rowBytes && sourceStride == rowBytes) {
        std::memmove(out, in, static_cast<size_t>(rowBytes) * static_cast<size_t>(rows));
        return;
    }
    // Otherwise rows move one at a time, first row first, and memmove lets a row overlap its own
    // destination.
    for (int row = 0; row < rows; ++row) {
        std::memmove(out + static_cast<ptrdiff_t>(row) * destinationStride,
                     in + static_cast<ptrdiff_t>(row) * sourceStride,
                     static_cast<size_t>(rowBytes));
    }
}

bool BytesEqual(const void* a, const void* b, size_t n) {
    // Zero bytes compare equal without calling memcmp, so the pointers of an empty block are never
    // passed to it.
    return n == 0 || std::memcmp(a, b, n) == 0;
}

// Each Fill stores the value once as a little-endian pattern of its width, and FillPattern repeats
// that pattern count times.
void Fill16(void* destination, uint32_t value, int count) {
    uint8_t pattern[2];
    StoreLE16(pattern, value);
    FillPattern(destination, pattern, count);
}

void Fill24(void* destination, uint32_t value, int count) {
    uint8_t pattern[3];
    StoreLE24(pattern, value);
    FillPattern(destination, pattern, count);
}

void Fill32(void* destination, uint32_t value, int count) {
    uint8_t pattern[4];
    StoreLE32(pattern, value);
    FillPattern(destination, pattern, count);
}

void Fill48(void* destination, uint64_t value, int count) {
    uint8_t pattern[6];
    StoreLE48(pattern, value);
    FillPattern(destination, pattern, count);
}

void Fill64(void* destination, uint64_t value, int count) {
    uint8_t pattern[8];
    StoreLE64(pattern, value);
    FillPattern(destination, pattern, count);
}
