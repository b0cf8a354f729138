/*
 * Decodes BMP files. ReadHeader parses the 14-byte file header and a 12-, 40- or 56-byte info
 * header into member fields. It then validates them, reads any palette, chooses a pixel format
 * and, depending on the level asked for, stops or prepares the pixels. Uncompressed rows are read
 * on demand by ReadLineAt, which seeks to each row. RLE8 data is decoded whole during ReadHeader
 * into sparse per-row vectors that ReadLineAt then looks up. Reset clears all state at every
 * ReadHeader, and Close frees the decoded rows and palette.
 */
#include "imagelib/codecs/BmpDecoder.h"

#include "imagelib/IxaFile.h"
#include "imagelib/PixelBytes.h"
#include "imagelib/codecs/DecodedResolution.h"
#include "imagelib/codecs/PackedSamples.h"
#include "imagelib/codecs/StreamByteReader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace {
constexpr int kFileHeaderBytes = 14;
// 18 is the 14-byte file header plus the 4-byte size field that opens every info header, so the
// header kind is known before the rest is read.
constexpr int kLeadBytes = 18; // the file header and the info header's size
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kInfoHeaderWithMasksBytes = 56;
// These counts exclude those 4 size bytes: 12 − 4 = 8 and 40 − 4 = 36.
constexpr int kCoreFieldBytes = 8;
constexpr int kInfoFieldBytes = 36;

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionBitFields = 3;

// A 40-byte header with 32 bits carries no masks; its fourth byte is alpha.
constexpr uint32_t kImpliedAlphaMask = 255;
constexpr double kCentimetresPerInch = 2.54;

// Data is read as byte pairs of count then value. A count of 0 escapes: value 0 ends a line, 1
// ends the image, 2 is a delta, and 3 to 255 start a literal run of that many bytes.
constexpr uint8_t kRleEscape = 0;
constexpr uint8_t kRleEndOfLine = 0;
constexpr uint8_t kRleEndOfImage = 1;
constexpr uint8_t kRleDelta = 2;
// A delta escape (4 bytes) moves up to 255 rows at once: the furthest a stream goes per byte.
constexpr uint64_t kRleDeltaBytes = 4;
constexpr uint64_t kRleRunBytes = 2;
constexpr uint64_t kRleLongestStep = 255;

// Masks as the file states them, compared whole against the known layouts in ChooseFormat.
struct MaskSet {
    uint32_t red, green, blue, alpha;
};
constexpr MaskSet kMasks1555 = {0x7C00, 0x3E0, 0x1F, 0x8000};
constexpr MaskSet kMasks555 = {0x7C00, 0x3E0, 0x1F, 0};
constexpr MaskSet kMasks4444 = {0xF00, 0xF0, 0xF, 0xF000};
constexpr MaskSet kMasks32BitFields = {0xFF000000, 0xFF0000, 0xFF00, 0};
} // namespace

void BmpDecoder::Reset() {
    fileDataOffset_ = 0;
    infoHeaderSize_ = 0;
    width_ = height_ = 0;
    planes_ = bitCount_ = 0;
    compression_ = imageSize_ = 0;
    pixelsPerMetreX_ = pixelsPerMetreY_ = 0;
    coloursUsed_ = coloursImportant_ = 0;
    redMask_ = greenMask_ = blueMask_ = alphaMask_ = 0;
    dataOffset_ = 0;
    runLengthRows_.clear();
    grayPalette_ = false;
    palette_.reset();
    // Rows are taken as bottom-up unless the header's height turns out negative.
    bottomUp_ = true;
}

uint64_t BmpDecoder::GetRowStride() const {
    // Example: width 3 at 24 bits is 72 bits, giving (72 + 31) / 32 × 4 = 12 bytes per file row.
    // GetRowBytes gives the 9 meaningful bytes.
    return (static_cast<uint64_t>(width_) * bitCount_ + 31) / 32 * 4;
}

uint64_t BmpDecoder::GetRowBytes() const {
    return (static_cast<uint64_t>(width_) * bitCount_ + 7) / 8;
}

bool BmpDecoder::ReadInfoHeader() {
    // The core header has 16-bit width and height and no compression field. Its colour count is
    // fixed at 2^bits for paletted depths.
    if (infoHeaderSize_ == kCoreHeaderBytes) {
        uint8_t fields[kCoreFieldBytes];
        if (!ReadBytes(fields, sizeof(fields))) {
            return ReportError(kMsgFileTruncated);
        }
        width_ = static_cast<int32_t>(LoadLE16(fields));
        height_ = static_cast<int32_t>(LoadLE16(fields + 2));
        planes_ = static_cast<uint16_t>(LoadLE16(fields + 4));
        bitCount_ = static_cast<uint16_t>(LoadLE16(fields + 6));
        compression_ = kCompressionNone;
        coloursUsed_ = bitCount_ <= 8 ? (1u << bitCount_) : 0;
        return true;
    }
    if (infoHeaderSize_ != kInfoHeaderBytes && infoHeaderSize_ != kInfoHeaderWithMasksBytes) {
        return ReportError(kMsgUnknownImageType);
    }
    uint8_t fields[kInfoFieldBytes];
    if (!ReadBytes(fields, sizeof(fields))) {
        return ReportError(kMsgFileTruncated);
    }
    width_ = static_cast<int32_t>(LoadLE32(fields));
    height_ = static_cast<int32_t>(LoadLE32(fields + 4));
    planes_ = static_cast<uint16_t>(LoadLE16(fields + 8));
    bitCount_ = static_cast<uint16_t>(LoadLE16(fields + 10));
    compression_ = LoadLE32(fields + 12);
    imageSize_ = LoadLE32(fields + 16);
    pixelsPerMetreX_ = LoadLE32(fields + 20);
    pixelsPerMetreY_ = LoadLE32(fields + 24);
    coloursUsed_ = LoadLE32(fields + 28);
    coloursImportant_ = LoadLE32(fields + 32);
    // Only 16- and 32-bit images carry masks, so other depths are finished here.
    if (bitCount_ != 16 && bitCount_ != 32) {
        return true;
    }
    uint8_t masks[16];
    // The 56-byte header holds four masks, alpha included, and they are read whatever the
    // compression.
    if (infoHeaderSize_ == kInfoHeaderWithMasksBytes) {
        if (!ReadBytes(masks, 16)) {
            return ReportError(kMsgFileTruncated);
        }
        alphaMask_ = LoadLE32(masks + 12);
    } else if (compression_ == kCompressionBitFields) {
        // 32-bit files with bit fields carry the same three masks as 16-bit ones.
        if (!ReadBytes(masks, 12)) {
            return ReportError(kMsgFileTruncated);
        }
    } else {
        // A 40-byte header without bit fields leaves 16-bit masks at zero, which ChooseFormat
        // treats as 1555. A 32-bit image gets an implied alpha mask instead.
        if (bitCount_ == 32) {
            alphaMask_ = kImpliedAlphaMask;
        }
        return true;
    }
    redMask_ = LoadLE32(masks);
    greenMask_ = LoadLE32(masks + 4);
    blueMask_ = LoadLE32(masks + 8);
    return true;
}

bool BmpDecoder::IsSupported() const {
    const bool knownBits = bitCount_ == 1 || bitCount_ == 4 || bitCount_ == 8 || bitCount_ == 16 ||
                           bitCount_ == 24 || bitCount_ == 32;
    const bool knownCompression =
        compression_ == kCompressionNone || (compression_ == kCompressionRle8 && bitCount_ == 8) ||
        (compression_ == kCompressionBitFields && (bitCount_ == 16 || bitCount_ == 32));
    // Height may be negative for top-down files, but INT32_MIN is refused so that negating it in
    // ReadHeader cannot overflow.
    const bool sane = width_ > 0 && height_ != 0 && height_ != INT32_MIN;
    return knownBits && planes_ == 1 && knownCompression && sane;
}

double BmpDecoder::ReadResolution(uint32_t pixelsPerMetre) const {
    // Only the 40-byte header's resolution is used; the other headers give kDefaultResolutionDpi.
    // Example: 2835 pixels per metre × 2.54 / 100 = 72.009, and adding 0.5 then truncating gives
    // 72.
    if (infoHeaderSize_ != kInfoHeaderBytes) {
        return kDefaultResolutionDpi;
    }
    return static_cast<double>(static_cast<int64_t>(
        static_cast<double>(pixelsPerMetre) * kCentimetresPerInch / 100.0 + 0.5));
}

bool BmpDecoder::ReadPalette() {
    IxaFile* stream = GetStream();
    // The position is saved and restored on every path, so ReadHeader's reading continues where it
    // left off.
    const int64_t position = stream->Tell();
    const uint32_t maxEntries = 1u << bitCount_;
    bool ok;
    palette_ = std::make_unique<ImagePalette>(static_cast<int>(maxEntries));
    if (infoHeaderSize_ == kCoreHeaderBytes) {
        // Core palettes are 3-byte triples placed just before the pixel data. Their start is
        // computed backwards from fileDataOffset_ and must lie after the 26 header bytes.
        const int64_t paletteBytes = 3 * static_cast<int64_t>(maxEntries);
        const int64_t start = static_cast<int64_t>(fileDataOffset_) - paletteBytes;
        std::vector<uint8_t> entries(static_cast<size_t>(paletteBytes));
        ok = start >= kFileHeaderBytes + static_cast<int64_t>(kCoreHeaderBytes) &&
             stream->SeekChecked(start, kSeekFromStart) &&
             ReadBytes(entries.data(), entries.size());
        for (uint32_t i = 0; ok && i < maxEntries; ++i) {
            // Each triple's bytes are passed in reverse order.
            palette_->SetEntry(static_cast<int>(i), entries[3 * i + 2], entries[3 * i + 1],
                               entries[3 * i]);
        }
    } else {
        // Files that claim more colours than their bits can index keep only what the bits reach.
        const uint32_t stated = coloursUsed_ != 0 ? coloursUsed_ : maxEntries;
        // Example: 8 bits with coloursUsed_ 300 reads 256 entries, coloursUsed_ 0 reads all 256,
        // and 16 reads 16, leaving the rest as built.
        const uint32_t entryCount = stated < maxEntries ? stated : maxEntries;
        ok = stream->SeekChecked(kFileHeaderBytes + static_cast<int64_t>(infoHeaderSize_),
                                 kSeekFromStart) &&
             ReadBytes(palette_->GetEntries(), static_cast<uint64_t>(entryCount) * 4);
        // The palette is gray only when every read entry i has all three colour bytes equal to i.
        // The fourth byte of each entry is cleared.
        grayPalette_ = ok && bitCount_ == 8;
        for (uint32_t i = 0; ok && i < entryCount; ++i) {
            uint8_t* entry = palette_->GetEntries() + 4 * static_cast<size_t>(i);
            entry[3] = 0;
            grayPalette_ = grayPalette_ && entry[0] == i && entry[1] == i && entry[2] == i;
        }
    }
    stream->Seek(position, kSeekFromStart);
    if (!ok) {
        palette_.reset();
        return ReportError(kMsgFileTruncated);
    }
    // A gray palette is dropped, so ChooseFormat gives PF_GRAY_8 and ReadHeader copies no palette.
    if (grayPalette_) {
        palette_.reset();
    }
    return true;
}

PixelFormat BmpDecoder::ChooseFormat() const {
    switch (bitCount_) {
    case 1:
        return PF_PALETTE_1;
    case 4:
        return PF_PALETTE_4;
    case 8:
        return grayPalette_ ? PF_GRAY_8 : PF_PALETTE_8;
    case 24:
        return PF_RGB_24;
    case 32:
        return alphaMask_ != 0 ? PF_ARGB_32 : PF_RGB_32;
    default:
        break;
    }
    // 16-bit formats are decided by the masks. All-zero masks count as 1555, and 4444 colour masks
    // without the 0xF000 alpha give RGB_444. Any other set, for example 0xF800/0x7E0/0x1F, falls
    // to RGB_565.
    const MaskSet masks = {redMask_, greenMask_, blueMask_, alphaMask_};
    const auto same = [&masks](const MaskSet& other) {
        return masks.red == other.red && masks.green == other.green && masks.blue == other.blue &&
               masks.alpha == other.alpha;
    };
    if (same(kMasks1555) || same({0, 0, 0, 0})) {
        return PF_ARGB_1555;
    }
    if (same(kMasks555)) {
        return PF_RGB_555;
    }
    if (masks.red == kMasks4444.red && masks.green == kMasks4444.green &&
        masks.blue == kMasks4444.blue) {
        return masks.alpha == kMasks4444.alpha ? PF_ARGB_4444 : PF_RGB_444;
    }
    return PF_RGB_565;
}

bool BmpDecoder::HasAllPixelData() {
    // Only the last row's meaningful bytes are required, not its padding. Example: offset 54,
    // width 3 at 24 bits, height 2: the last row starts at 54 + 12 = 66 and needs 9 bytes, so the
    // file must be at least 75 bytes. Height is already positive when this is called.
    const uint64_t lastRowStart = static_cast<uint64_t>(fileDataOffset_) +
                                  GetRowStride() * static_cast<uint64_t>(height_ - 1);
    const int64_t size = GetStream()->GetSize();
    return size >= 0 && lastRowStart + GetRowBytes() <= static_cast<uint64_t>(size);
}

// A run-length image may end early and leave the rest blank, but no stream of that many bytes
// comes near rows or columns it could not move to even with its longest steps: such a header is
// refused before pixels are allocated or blank rows are handed out by the million.
bool BmpDecoder::RunLengthReachesTheWholeImage() {
    const int64_t size = GetStream()->GetSize();
    if (size < 0 || static_cast<uint64_t>(size) < fileDataOffset_) {
        return false;
    }
    const uint64_t streamBytes = static_cast<uint64_t>(size) - fileDataOffset_;
    // Example: 400 bytes after the data offset reach 1 + 100 × 255 = 25501 rows and 1 + 200 × 255
    // = 51001 columns.
    const uint64_t reachableRows = 1 + streamBytes / kRleDeltaBytes * kRleLongestStep;
    // Across a row a 2-byte run goes furthest.
    const uint64_t reachableColumns = 1 + streamBytes / kRleRunBytes * kRleLongestStep;
    return static_cast<uint64_t>(height_) <= reachableRows &&
           static_cast<uint64_t>(width_) <= reachableColumns;
}

// Most programs write 32-bit files with a 40-byte header, and 16-bit files without
// masks, with the alpha bits all 0; such files are opaque images.
bool BmpDecoder::AlphaIsZeroEverywhere(PixelFormat format) {
    IxaFile* stream = GetStream();
    const int64_t position = stream->Tell();
    // Only each row's meaningful bytes are scanned, and the scan stops at the first non-zero
    // alpha. A failed seek or read counts as alpha present, so the format keeps its alpha.
    std::vector<uint8_t> row(static_cast<size_t>(GetRowBytes()));
    bool allZero = true;
    for (int32_t y = 0; y < height_ && allZero; ++y) {
        const uint64_t offset = fileDataOffset_ + GetRowStride() * static_cast<uint64_t>(y);
        if (!stream->SeekChecked(static_cast<int64_t>(offset), kSeekFromStart) ||
            !ReadBytes(row.data(), row.size())) {
            allZero = false;
            break;
        }
        for (int32_t x = 0; x < width_ && allZero; ++x) {
            // In 32-bit pixels alpha is the fourth byte; in 16-bit pixels it is the top bit,
            // 0x8000.
            allZero = format == PF_ARGB_32
                          ? row[4 * static_cast<size_t>(x) + 3] == 0
                          : (LoadLE16(&row[2 * static_cast<size_t>(x)]) & kMasks1555.alpha) == 0;
        }
    }
    stream->Seek(position, kSeekFromStart);
    return allZero;
}

bool BmpDecoder::ReadHeader(int level) {
    // Every header read starts from cleared state, so one decoder can read several files.
    Reset();
    uint8_t lead[kLeadBytes];
    if (!ReadBytes(lead, sizeof(lead))) {
        return ReportError(kMsgFileTruncated);
    }
    if (lead[0] != 'B' || lead[1] != 'M') {
        return ReportError(kMsgUnknownHeader);
    }
    // Bytes 10 and 14 of the lead hold the pixel data offset and the info header size.
    fileDataOffset_ = LoadLE32(lead + 10);
    infoHeaderSize_ = LoadLE32(lead + 14);
    if (!ReadInfoHeader()) {
        return false;
    }
    if (!IsSupported()) {
        return ReportError(kMsgUnknownImageType);
    }
    // The signature level stops once the header is known to be supported, before masks, palette or
    // data size are checked.
    if (level == HEADER_SIGNATURE) {
        return true;
    }
    // 32-bit bit fields are accepted only with red, green and blue in the top three bytes and no
    // alpha, the layout ReadLineAt shifts down.
    if (bitCount_ == 32 && compression_ == kCompressionBitFields &&
        (redMask_ != kMasks32BitFields.red || greenMask_ != kMasks32BitFields.green ||
         blueMask_ != kMasks32BitFields.blue || alphaMask_ != kMasks32BitFields.alpha)) {
        return ReportError(kMsgUnknownImageType);
    }
    double resolutionX = ReadResolution(pixelsPerMetreX_);
    double resolutionY = ReadResolution(pixelsPerMetreY_);
    ResolveResolution(resolutionX, resolutionY);
    // Depths up to 8 bits need a palette, and a truncated one fails the header.
    if (bitCount_ <= 8 && !ReadPalette()) {
        return false;
    }
    // A negative height marks top-down rows. It is stored positive from here, so all later row
    // arithmetic uses it.
    if (height_ < 0) {
        bottomUp_ = false;
        height_ = -height_;
    }
    // RLE data may end early, so only its reach is checked. Uncompressed data must hold every row.
    if (compression_ == kCompressionRle8 ? !RunLengthReachesTheWholeImage() : !HasAllPixelData()) {
        return ReportError(kMsgFileTruncated);
    }
    PixelFormat format = ChooseFormat();
    // Only alpha implied without masks is checked: a 32-bit 40-byte header, or 16 bits without
    // masks. If every pixel's alpha is 0, the image gets the opaque format instead. An explicit
    // alpha mask is kept as given.
    const bool alphaWithoutMasks =
        (format == PF_ARGB_32 && alphaMask_ == kImpliedAlphaMask) ||
        (format == PF_ARGB_1555 && redMask_ == 0 && greenMask_ == 0 && blueMask_ == 0);
    if (alphaWithoutMasks && AlphaIsZeroEverywhere(format)) {
        format = format == PF_ARGB_32 ? PF_RGB_32 : PF_RGB_555;
    }
    SetImageInfo(static_cast<uint32_t>(width_), static_cast<uint32_t>(height_), format, resolutionX,
                 resolutionY);
    // Levels below HEADER_READY stop with the image info set but no palette copied and no RLE
    // decoded.
    if (level < HEADER_READY) {
        return true;
    }
    // Both palettes must exist: a gray image has dropped palette_, and image info for a
    // non-paletted format has none.
    if (palette_ && GetImageInfo()->GetPalette() != nullptr) {
        std::memcpy(GetImageInfo()->GetPalette()->GetEntries(), palette_->GetEntries(),
                    static_cast<size_t>(palette_->GetEntryCount()) * ImagePalette::kBytesPerEntry);
    }
    dataOffset_ = fileDataOffset_;
    // RLE data is decoded whole here, while uncompressed rows are read per line in ReadLineAt.
    return compression_ != kCompressionRle8 || DecodeRunLength();
}

bool BmpDecoder::DecodeRunLength() {
    try {
        return DecodeRunLengthRows();
    } catch (const std::bad_alloc&) {
        return ReportError(kMsgNotEnoughMemory);
    }
}

bool BmpDecoder::DecodeRunLengthRows() {
    const uint64_t rows = static_cast<uint64_t>(height_);
    runLengthRows_.clear();
    if (!GetStream()->SeekChecked(static_cast<int64_t>(dataOffset_), kSeekFromStart)) {
        return ReportError(kMsgFileTruncated);
    }
    StreamByteReader reader(GetStream());
    uint64_t row = 0; // counted from the bottom of the image, as the stream goes
    uint64_t column = 0;
    // Only what the stream writes is kept, so memory follows the data, however wide and
    // high the header says the image is. The stream never moves back up.
    const auto put = [&](uint8_t value) {
        // Bytes beyond the width or height are dropped, but column still advances, so later pixels
        // land where the stream puts them.
        if (column < static_cast<uint64_t>(width_) && row < rows) {
            // row never decreases, so runLengthRows_ stays sorted with at most one entry per row,
            // which ReadLineAt's binary search needs.
            if (runLengthRows_.empty() || runLengthRows_.back().row != row) {
                runLengthRows_.push_back({row, {}});
            }
            std::vector<uint8_t>& pixels = runLengthRows_.back().pixels;
            // A row's vector grows only to its last written column, and resize zero-fills any
            // skipped columns.
            if (pixels.size() <= column) {
                pixels.resize(static_cast<size_t>(column) + 1);
            }
            pixels[static_cast<size_t>(column)] = value;
        }
        ++column;
    };
    // The loop also ends when an end-of-line or delta moves past the last row, without any
    // end-of-image marker.
    while (row < rows) {
        const int count = reader.Next();
        const int value = reader.Next();
        if (count < 0 || value < 0) {
            return ReportError(kMsgFileTruncated);
        }
        // An encoded run writes count copies of value: 03 07 writes three pixels of 7.
        if (count != kRleEscape) {
            for (int i = 0; i < count; ++i) {
                put(static_cast<uint8_t>(value));
            }
            continue;
        }
        if (value == kRleEndOfLine) {
            ++row;
            column = 0;
        } else if (value == kRleEndOfImage) {
            return true;
        } else if (value == kRleDelta) {
            const int dx = reader.Next();
            const int dy = reader.Next();
            if (dx < 0 || dy < 0) {
                return ReportError(kMsgFileTruncated);
            }
            column += static_cast<uint64_t>(dx);
            row += static_cast<uint64_t>(dy);
        } else {
            for (int i = 0; i < value; ++i) {
                const int literal = reader.Next();
                if (literal < 0) {
                    return ReportError(kMsgFileTruncated);
                }
                put(static_cast<uint8_t>(literal));
            }
            // Literal runs are padded to an even byte count, so an odd count skips one more byte.
            if ((value & 1) != 0 && reader.Next() < 0) {
                return ReportError(kMsgFileTruncated);
            }
        }
    }
    return true;
}

bool BmpDecoder::ReadLineAt(int index, ImageLine& line) {
    // An index out of range returns false without reporting an error.
    if (index < 0 || index >= height_) {
        return false;
    }
    const uint64_t rowBytes = GetRowBytes();
    uint8_t* target = line.GetData();
    if (compression_ == kCompressionRle8) {
        // Pixels the stream never wrote read as zero. The top-counted index maps to the
        // bottom-counted stored row: with height 10, index 0 looks up row 9.
        std::memset(target, 0, static_cast<size_t>(rowBytes));
        const uint64_t keptRow = static_cast<uint64_t>(height_ - 1 - index);
        const auto kept = std::lower_bound(
            runLengthRows_.begin(), runLengthRows_.end(), keptRow,
            [](const RunLengthRow& stored, uint64_t wanted) { return stored.row < wanted; });
        if (kept != runLengthRows_.end() && kept->row == keptRow) {
            std::memcpy(target, kept->pixels.data(),
                        std::min(kept->pixels.size(), static_cast<size_t>(rowBytes)));
        }
        return true;
    }
    const uint64_t fileRow =
        bottomUp_ ? static_cast<uint64_t>(height_ - 1 - index) : static_cast<uint64_t>(index);
    const uint64_t offset = dataOffset_ + GetRowStride() * fileRow;
    if (!GetStream()->SeekChecked(static_cast<int64_t>(offset), kSeekFromStart) ||
        !ReadBytes(target, rowBytes)) {
        return ReportError(kMsgFileTruncated);
    }
    // Each 32-bit pixel is shifted down one byte: 0xAABBCC00 becomes 0x00AABBCC, moving the three
    // colour masks into the low bytes with a zero top byte.
    if (bitCount_ == 32 && compression_ == kCompressionBitFields) {
        for (int32_t x = 0; x < width_; ++x) {
            uint8_t* pixel = target + 4 * static_cast<size_t>(x);
            StoreLE32(pixel, LoadLE32(pixel) >> 8);
        }
    } else if (bitCount_ < 8) {
        SwapPackedSamples(target, rowBytes, bitCount_, false);
    } else if (line.GetPixelFormat() == PF_ARGB_4444) {
        for (int32_t x = 0; x < width_; ++x) {
            uint8_t* pixel = target + 2 * static_cast<size_t>(x);
            const uint32_t value = LoadLE16(pixel);
            // The top nibble is inverted while the low 12 colour bits stay unchanged: 0xF123
            // becomes 0x0123, and 0x0123 becomes 0xF123.
            const uint32_t alpha = 15u - (value >> 12);
            StoreLE16(pixel, (value & 0x0FFFu) | (alpha << 12));
        }
    }
    return true;
}

bool BmpDecoder::Close() {
    // Frees the decoded RLE rows and the palette. The header fields stay until the next Reset.
    runLengthRows_.clear();
    palette_.reset();
    return true;
}
