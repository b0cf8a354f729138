/*
 * Decodes Targa files whole into memory. ReadHeader parses the 18-byte header, skips the ID field,
 * and reads the colour map or skips over it. It then picks an output pixel format and, at the full
 * level, DecodeImage decodes every row into decoded_. Raw and run-length data are read through a
 * StreamByteReader. Rows are placed top to bottom and left to right as the descriptor bits
 * require, so ReadLineAt only copies a finished buffer row. Colour-mapped pixels are looked up in
 * a 256-entry map with four bytes per entry.
 */
#include "imagelib/codecs/TgaDecoder.h"

#include "imagelib/IxaFile.h"
#include "imagelib/PixelBytes.h"
#include "imagelib/codecs/StreamByteReader.h"

#include <cstring>
#include <vector>

namespace {
constexpr uint8_t kTypeColorMapped = 1;
constexpr uint8_t kTypeTrueColor = 2;
constexpr uint8_t kTypeGray = 3;
constexpr uint8_t kRunLengthBit = 8;
constexpr uint8_t kMaxImageType = 15;

constexpr uint8_t kAlphaBitsMask = 0x0F;
constexpr uint8_t kRightToLeftBit = 0x10;
constexpr uint8_t kTopToBottomBit = 0x20;
constexpr uint8_t kInterleaveBit = 0x40;

constexpr uint8_t kRunPacketBit = 0x80;
constexpr uint8_t kPacketCountMask = 0x7F;
constexpr uint64_t kMaxPixelsPerPacket = 128;
constexpr double kTgaDpi = 72.0;

bool IsKnownAlphaBits(int bits) {
    return bits == 0 || bits == 1 || bits == 4 || bits == 8;
}
} // namespace

// Each level stops after its stage: the signature checks, then the image info, then the full
// decode.
bool TgaDecoder::ReadHeader(int level) {
    decoded_.Free();
    // Clears entries left from an earlier file, so indices the map does not cover read as black.
    std::memset(colorMap_, 0, sizeof(colorMap_));
    uint8_t bytes[kHeaderBytes];
    if (!ReadBytes(bytes, sizeof(bytes))) {
        return ReportError(kMsgFileTruncated);
    }
    header_.idLength = bytes[0];
    header_.colorMapType = bytes[1];
    header_.imageType = bytes[2];
    // Bytes 8 to 11, the image origin, are not read.
    header_.firstEntryIndex = static_cast<uint16_t>(LoadLE16(bytes + 3));
    header_.colorMapLength = static_cast<uint16_t>(LoadLE16(bytes + 5));
    header_.colorMapEntryBits = bytes[7];
    header_.width = static_cast<uint16_t>(LoadLE16(bytes + 12));
    header_.height = static_cast<uint16_t>(LoadLE16(bytes + 14));
    header_.pixelDepth = bytes[16];
    header_.descriptor = bytes[17];
    // The signature level stops after these checks, so they are the only test of whether the bytes
    // look like a Targa header.
    const bool valid = header_.pixelDepth >= 1 && header_.pixelDepth <= 32 &&
                       IsKnownAlphaBits(header_.descriptor & kAlphaBitsMask) &&
                       (header_.descriptor & kInterleaveBit) == 0 && header_.colorMapType <= 1 &&
                       header_.imageType <= kMaxImageType;
    if (!valid) {
        return ReportError(kMsgUnknownImageType);
    }
    if (level == HEADER_SIGNATURE) {
        return true;
    }
    // The image ID field follows the header directly and is skipped by its length.
    if (!GetStream()->SeekChecked(header_.idLength, kSeekFromCurrent)) {
        return ReportError(kMsgFileSeekFailure);
    }
    // The colour map lies between the ID field and the pixels, so it must be read or skipped
    // before decoding.
    if (header_.colorMapType == 1 && !ReadColorMap()) {
        return false;
    }
    const PixelFormat format = ChooseFormat();
    if (format == 0) {
        return ReportError(kMsgUnknownImageType);
    }
    SetImageInfo(header_.width, header_.height, format, kTgaDpi, kTgaDpi);
    if (level < HEADER_READY) {
        return true;
    }
    return DecodeImage();
}

bool TgaDecoder::ReadColorMap() {
    // Bits rounded up to whole bytes: 24 gives 3, 15 gives 2 and 32 gives 4.
    const int entryBytes = (header_.colorMapEntryBits + 7) / 8;
    const uint8_t baseType = header_.imageType & static_cast<uint8_t>(~kRunLengthBit);
    // A map on a true-colour or gray image is not used, but it is skipped by its byte length so
    // the stream reaches the pixels.
    if (baseType != kTypeColorMapped) {
        const int64_t mapBytes = static_cast<int64_t>(header_.colorMapLength) * entryBytes;
        if (!GetStream()->SeekChecked(mapBytes, kSeekFromCurrent)) {
            return ReportError(kMsgFileSeekFailure);
        }
        return true;
    }
    if (header_.colorMapEntryBits != 24 && header_.colorMapEntryBits != 32) {
        return ReportError(kMsgUnknownImageType);
    }
    std::vector<uint8_t> entries(static_cast<size_t>(header_.colorMapLength) *
                                 static_cast<size_t>(entryBytes));
    if (!ReadBytes(entries.data(), entries.size())) {
        return ReportError(kMsgFileTruncated);
    }
    // Entries past the 256 a map can hold are read but not kept.
    for (int i = 0; i < header_.colorMapLength; ++i) {
        // Entries are placed from firstEntryIndex on. For example, a first index of 250 and a
        // length of 10 keep 6 entries, in slots 250 to 255.
        const int index = header_.firstEntryIndex + i;
        if (index >= kColorMapEntries) {
            break;
        }
        std::memcpy(colorMap_ + 4 * index, &entries[static_cast<size_t>(i) * entryBytes],
                    static_cast<size_t>(entryBytes));
    }
    return true;
}

// Returns 0 for any depth and alpha combination not listed, and ReadHeader reports that as an
// unknown type. Colour-mapped images are always RGB_24 because three bytes of each map entry are
// copied.
PixelFormat TgaDecoder::ChooseFormat() const {
    const int alphaBits = header_.descriptor & kAlphaBitsMask;
    const int depth = header_.pixelDepth;
    switch (header_.imageType & static_cast<uint8_t>(~kRunLengthBit)) {
    case kTypeColorMapped:
        return PF_RGB_24;
    case kTypeTrueColor:
        if (depth == 16) {
            return alphaBits == 0   ? PF_RGB_555
                   : alphaBits == 1 ? PF_ARGB_1555
                   : alphaBits == 4 ? PF_ARGB_4444
                                    : 0;
        }
        if (depth == 24) {
            return PF_RGB_24;
        }
        if (depth == 32) {
            return alphaBits == 8 ? PF_ARGB_32 : PF_RGB_32;
        }
        return 0;
    case kTypeGray:
        if (depth == 8) {
            return PF_GRAY_8;
        }
        if (depth == 16) {
            // Two bytes per pixel mean gray plus alpha when the descriptor gives alpha bits,
            // otherwise one 16-bit gray sample.
            return alphaBits != 0 ? PF_GRAY_ALPHA_8 : PF_GRAY_16;
        }
        return 0;
    default:
        return 0;
    }
}

// Raw pixels take their bytes in the file and a run-length packet can give at most
// 128 pixels, within one row; a file too short for that cannot hold the image, and
// its header must not make us allocate for it.
bool TgaDecoder::HasEnoughData(uint64_t filePixelBytes) {
    IxaFile* stream = GetStream();
    const int64_t remaining = stream->GetSize() - stream->Tell();
    const uint64_t width = header_.width;
    const uint64_t height = header_.height;
    uint64_t needed;
    if ((header_.imageType & kRunLengthBit) != 0) {
        // A lower bound, since a packet never spans rows here. For example, width 300 gives 3
        // packets per row, and with height 10 and 3-byte pixels at least 10 × 3 × 4 = 120 bytes.
        const uint64_t packetsPerRow = (width + kMaxPixelsPerPacket - 1) / kMaxPixelsPerPacket;
        needed = height * packetsPerRow * (1 + filePixelBytes);
    } else {
        needed = height * width * filePixelBytes;
    }
    // remaining is negative when the position lies past the reported size, and such a file is
    // refused.
    return remaining >= 0 && needed <= static_cast<uint64_t>(remaining);
}

bool TgaDecoder::DecodeImage() {
    const ImageInfo& info = *GetImageInfo();
    // Bytes per pixel in the file: depth 24 gives 3 and depth 16 gives 2.
    const uint64_t filePixelBytes = (static_cast<uint64_t>(header_.pixelDepth) + 7) / 8;
    const bool colorMapped =
        (header_.imageType & static_cast<uint8_t>(~kRunLengthBit)) == kTypeColorMapped;
    const bool gray = (header_.imageType & static_cast<uint8_t>(~kRunLengthBit)) == kTypeGray;
    const bool runLength = (header_.imageType & kRunLengthBit) != 0;
    outputBytesPerPixel_ = info.GetBitsPerPixel() / 8;
    bytesPerLine_ = info.GetBytesPerLine();
    // True-colour and gray pixels are copied byte for byte, so their size in the file must match
    // the output format.
    if (!colorMapped && filePixelBytes != static_cast<uint64_t>(outputBytesPerPixel_)) {
        return ReportError(kMsgUnknownImageType);
    }
    if (!HasEnoughData(filePixelBytes)) {
        return ReportError(kMsgFileTruncated);
    }
    // Allocated only after HasEnoughData, so a header that claims a huge image on a short file
    // allocates nothing.
    if (!decoded_.Allocate(bytesPerLine_ * header_.height)) {
        return ReportError(kMsgNotEnoughMemory);
    }
    const bool topToBottom = (header_.descriptor & kTopToBottomBit) != 0;
    // The right-to-left bit is obeyed only for colour images; gray rows are always placed left to
    // right.
    const bool rightToLeft = !gray && (header_.descriptor & kRightToLeftBit) != 0;
    StreamByteReader reader(GetStream());
    uint8_t pixel[4] = {};
    for (int row = 0; row < header_.height; ++row) {
        // Without the top-to-bottom bit the rows are stored bottom first, so the file's first row
        // goes into the last buffer row.
        const int bufferRow = topToBottom ? row : header_.height - 1 - row;
        uint8_t* rowStart = decoded_.GetData() + static_cast<uint64_t>(bufferRow) * bytesPerLine_;
        // The packet state starts fresh on each row, so a packet is never carried past a row's
        // end.
        int packetLeft = 0;
        bool repeat = false;
        for (int i = 0; i < header_.width; ++i) {
            if (runLength && packetLeft == 0) {
                const int packet = reader.Next();
                if (packet < 0) {
                    return ReportError(kMsgFileTruncated);
                }
                packetLeft = (packet & kPacketCountMask) + 1;
                repeat = (packet & kRunPacketBit) != 0;
                // A run packet carries one pixel value, read here once and repeated for all of its
                // packetLeft pixels.
                if (repeat && !reader.Read(pixel, filePixelBytes)) {
                    return ReportError(kMsgFileTruncated);
                }
            }
            // Raw packets and uncompressed images read a new pixel for every column.
            if ((!runLength || !repeat) && !reader.Read(pixel, filePixelBytes)) {
                return ReportError(kMsgFileTruncated);
            }
            --packetLeft;
            const int column = rightToLeft ? header_.width - 1 - i : i;
            uint8_t* target = rowStart + static_cast<uint64_t>(column) * outputBytesPerPixel_;
            if (colorMapped) {
                // The pixel's first byte indexes the map, and three bytes of that entry are
                // copied.
                std::memcpy(target, colorMap_ + 4 * pixel[0], 3);
            } else {
                std::memcpy(target, pixel, static_cast<size_t>(filePixelBytes));
            }
        }
    }
    return true;
}

bool TgaDecoder::ReadLineAt(int index, ImageLine& line) {
    // Works only after DecodeImage has filled the buffer. The index is a buffer row, which is
    // already in top-to-bottom order.
    if (decoded_.GetData() == nullptr || index < 0 || index >= header_.height) {
        return false;
    }
    std::memcpy(line.GetData(), decoded_.GetData() + static_cast<uint64_t>(index) * bytesPerLine_,
                static_cast<size_t>(bytesPerLine_));
    return true;
}

bool TgaDecoder::Close() {
    // After this, ReadLineAt finds no buffer and returns false.
    decoded_.Free();
    return true;
}
