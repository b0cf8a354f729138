/*
 * Writes an uncompressed bitmap in two steps. WriteHeader works out the padded row size, pixel
 * offset and file size, fills the 14-byte file header and 40-byte info header (plus a gray ramp
 * palette for 8-bit gray), and sizes a zeroed row buffer. DoWriteLine then copies each line into
 * that buffer and writes the full padded row. WriteHeader must run first, because it sets
 * rowBytes_ and paddedRow_.
 */
#include "imagelib/codecs/BmpEncoder.h"

#include "imagelib/PixelBytes.h"

#include <cstring>

namespace {
constexpr PixelFormat kBmpFormats[] = {PF_GRAY_8, PF_RGB_24, PF_RGB_32, PF_ARGB_32};
constexpr uint32_t kHeadersBytes = 54;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kGrayPaletteEntries = 256;
constexpr uint32_t kPaletteEntryBytes = 4;
constexpr double kCentimetresPerInch = 2.54;

// Rounds to the nearest whole value; for example, 72 dpi gives 72 * 100 / 2.54 = 2834.6, plus 0.5,
// which truncates to 2835.
uint32_t PixelsPerMetre(double dotsPerInch) {
    return static_cast<uint32_t>(dotsPerInch * 100.0 / kCentimetresPerInch + 0.5);
}
} // namespace

int BmpEncoder::GetFormatCount() const {
    return static_cast<int>(sizeof(kBmpFormats) / sizeof(kBmpFormats[0]));
}

const PixelFormat* BmpEncoder::GetFormats() const {
    return kBmpFormats;
}

bool BmpEncoder::WriteHeader() {
    const ImageInfo& info = *GetImageInfo();
    const uint64_t bits = static_cast<uint64_t>(info.GetBitsPerPixel());
    // Rows are padded to whole 32-bit words; for example, width 3 at 24 bits is 72 bits, so (72 +
    // 31) / 32 = 3 words, or 12 bytes.
    const uint64_t rowStride = (info.GetWidth() * bits + 31) / 32 * 4;
    const uint64_t imageBytes = rowStride * info.GetHeight();
    const uint32_t paletteEntries = info.GetPixelFormat() == PF_GRAY_8 ? kGrayPaletteEntries : 0;
    // For gray this is 54 + 4 * 256 = 1078; other formats put the pixels right after the headers.
    const uint64_t pixelOffset = kHeadersBytes + kPaletteEntryBytes * paletteEntries;
    const uint64_t fileSize = pixelOffset + imageBytes;
    // Every size in the headers is a 32-bit field, and width and height are signed.
    if (fileSize > UINT32_MAX || info.GetWidth() > INT32_MAX || info.GetHeight() > INT32_MAX) {
        return ReportError(kMsgImageTooLarge);
    }
    std::vector<uint8_t> header(static_cast<size_t>(pixelOffset), 0);
    uint8_t* h = header.data();
    h[0] = 'B';
    h[1] = 'M';
    StoreLE32(h + 2, static_cast<uint32_t>(fileSize));
    StoreLE32(h + 10, static_cast<uint32_t>(pixelOffset));
    StoreLE32(h + 14, kInfoHeaderBytes);
    StoreLE32(h + 18, info.GetWidth());
    // A positive height marks bottom-up rows, which matches IsBottomUp; the compression field
    // stays 0, meaning uncompressed.
    StoreLE32(h + 22, info.GetHeight());
    StoreLE16(h + 26, 1);
    StoreLE16(h + 28, static_cast<uint32_t>(bits));
    StoreLE32(h + 34, static_cast<uint32_t>(imageBytes));
    StoreLE32(h + 38, PixelsPerMetre(info.GetResolutionX()));
    StoreLE32(h + 42, PixelsPerMetre(info.GetResolutionY()));
    StoreLE32(h + 46, paletteEntries);
    for (uint32_t i = 0; i < paletteEntries; ++i) {
        uint8_t* entry = h + kHeadersBytes + kPaletteEntryBytes * i;
        // The three colour bytes are equal, so entry i is gray level i; the fourth byte stays 0
        // from the zeroed header.
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
    }
    rowBytes_ = info.GetBytesPerLine();
    paddedRow_.assign(static_cast<size_t>(rowStride), 0);
    if (!WriteWithRetry(header.data(), header.size())) {
        return ReportError(kMsgFileWriteError);
    }
    return true;
}

bool BmpEncoder::DoWriteLine(const ImageLine& line) {
    // Only the first rowBytes_ bytes are overwritten, so the padding at the end of the row stays
    // zero from WriteHeader.
    std::memcpy(paddedRow_.data(), line.GetData(), static_cast<size_t>(rowBytes_));
    if (!WriteWithRetry(paddedRow_.data(), paddedRow_.size())) {
        return ReportError(kMsgFileWriteError);
    }
    return true;
}
