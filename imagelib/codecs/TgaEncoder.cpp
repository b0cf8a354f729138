/*
 * Writes uncompressed Targa files from four pixel formats. WriteHeader builds an 18-byte header:
 * gray or true-colour type, width, height, bit depth, and a descriptor with the top-to-bottom bit
 * and the alpha bit count. It also records the file bytes per row. DoWriteLine then writes each
 * row's first rowBytes_ bytes as they are, in the order given.
 */
#include "imagelib/codecs/TgaEncoder.h"

#include "imagelib/PixelBytes.h"
#include "imagelib/codecs/TgaDecoder.h"

namespace {
constexpr PixelFormat kTgaFormats[] = {PF_GRAY_8, PF_RGB_24, PF_RGB_32, PF_ARGB_32};
constexpr uint8_t kTypeTrueColor = 2;
constexpr uint8_t kTypeGray = 3;
constexpr uint8_t kTopToBottom = 0x20;
} // namespace

int TgaEncoder::GetFormatCount() const {
    return static_cast<int>(sizeof(kTgaFormats) / sizeof(kTgaFormats[0]));
}

const PixelFormat* TgaEncoder::GetFormats() const {
    return kTgaFormats;
}

bool TgaEncoder::WriteHeader() {
    const ImageInfo& info = *GetImageInfo();
    const PixelFormat format = info.GetPixelFormat();
    const int bits = info.GetBitsPerPixel();
    uint8_t alphaBits = 0;
    if (GetPixelFormatInfo(format).hasAlpha != 0) {
        // Formats with alpha are given 1 alpha bit at 16 bits per pixel and 8 at 32; any other
        // depth gets none.
        alphaBits = bits == 16 ? 1 : bits == 32 ? 8 : 0;
    }
    uint8_t header[TgaDecoder::kHeaderBytes] = {};
    header[2] = format == PF_GRAY_8 ? kTypeGray : kTypeTrueColor;
    StoreLE16(header + 12, info.GetWidth());
    StoreLE16(header + 14, info.GetHeight());
    header[16] = static_cast<uint8_t>(bits);
    // With the top-to-bottom bit set, the first row written is the top of the image, which lets
    // rows be written in the order they arrive.
    header[17] = static_cast<uint8_t>(kTopToBottom | alphaBits);
    // Bytes per pixel rounded up, times the width. For example, 24 bits and width 100 give 300
    // bytes.
    rowBytes_ = (static_cast<uint64_t>(bits) + 7) / 8 * info.GetWidth();
    if (!WriteWithRetry(header, sizeof(header))) {
        return ReportError(kMsgFileWriteError);
    }
    return true;
}

bool TgaEncoder::DoWriteLine(const ImageLine& line) {
    if (!WriteWithRetry(line.GetData(), rowBytes_)) {
        return ReportError(kMsgFileWriteError);
    }
    return true;
}
