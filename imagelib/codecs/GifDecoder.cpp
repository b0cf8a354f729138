/*
 * Decodes the first image of a GIF completely while the header is read, keeping its palette
 * indices in memory, then serves rows from that memory as 24-bit pixels through its colour table.
 * DecodeFile reads the screen descriptor and global table, walks extensions while remembering the
 * last graphic control values, decodes the first image with LzwReader, then requires the rest of
 * the file to be well formed up to the trailer. LzwReader pulls codes across the data sub-blocks
 * into the image's growing index buffer, and ReadLineAt maps each display row to its storage
 * position, which differs for interlaced images.
 */
#include "imagelib/codecs/GifDecoder.h"

#include "imagelib/PixelBytes.h"
#include "imagelib/codecs/StreamByteReader.h"

#include <cstring>

namespace {
constexpr int kSignatureBytes = 3;
constexpr int kSignatureAndVersionBytes = 6;
constexpr int kScreenDescriptorBytes = 7;
constexpr int kImageDescriptorBytes = 9;
constexpr int kGraphicControlBytes = 6;

constexpr int kExtensionIntroducer = 0x21;
constexpr int kImageSeparator = 0x2C;
constexpr int kTrailer = 0x3B;
constexpr int kGraphicControlLabel = 0xF9;

constexpr uint8_t kColorTableFlag = 0x80;
constexpr uint8_t kInterlaceFlag = 0x40;
constexpr uint8_t kColorTableSizeMask = 0x07;
constexpr uint8_t kTransparencyFlag = 0x01;

constexpr int kLzwTableSize = 4097;
constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;
constexpr int kMinLzwCodeSize = 1;
constexpr int kMaxLzwCodeSize = 8;
constexpr int kDelayUnitMs = 10;
constexpr uint64_t kFirstPixelChunk = 65536;
constexpr double kGifDpi = 72.0;

// The low three flag bits N give 2^(N+1) entries: 0 gives 2, 7 gives 256, which is 768 bytes.
int ColorTableEntries(uint8_t flags) {
    return 1 << ((flags & kColorTableSizeMask) + 1);
}

// Skips data sub-blocks up to and including the terminating empty one.
bool SkipSubBlocks(StreamByteReader& reader) {
    for (;;) {
        // Each sub-block starts with its size; a missing byte or a short skip means the file
        // ended.
        const int size = reader.Next();
        if (size < 0) {
            return false;
        }
        if (size == 0) {
            return true;
        }
        if (!reader.Skip(static_cast<uint64_t>(size))) {
            return false;
        }
    }
}
} // namespace

struct GifDecoder::GifImage {
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    // The graphic control values stay -1 when no such block came before the image.
    int transparentIndex = -1;
    int disposal = -1;
    int delayMs = -1;
    bool interlaced = false;
    // Palette indices in the order they were decoded; memory grows with the data
    // actually present, so a small file cannot claim gigabytes.
    DecodedImageBuffer pixels;
    // Indices decoded so far; ReadLineAt shows index 0 beyond this count.
    uint64_t produced = 0;
    uint8_t colorTable[kColorTableBytes] = {};

    uint64_t PixelCount() const { return static_cast<uint64_t>(width) * height; }
};

// The LZW variant of GIF image data, read least significant bit first across the
// data sub-blocks.
class GifDecoder::LzwReader {
public:
    LzwReader(StreamByteReader& reader, GifImage& image) : reader_(reader), image_(image) {}

    // False only when the image memory or the string stack fails; data that ends
    // early, or a code that cannot be valid, simply ends the image.
    bool Decode(int minimumCodeSize);
    // Passes over what is left of the data sub-blocks; false at the end of the file.
    bool SkipRest();

private:
    int NextDataByte();
    int ReadCode(int width);
    bool Emit(const uint8_t* reversed, int count);

    StreamByteReader& reader_;
    GifImage& image_;
    int blockLeft_ = 0;
    bool dataEnded_ = false;
    // Set when the data ended at the empty sub-block rather than at the end of the file; SkipRest
    // depends on the difference.
    bool terminatorSeen_ = false;
    // At most 19 bits are held, since fewer than 12 remain when a byte of 8 is added.
    uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
    // Each table entry is its prefix code plus one final index; a string is rebuilt backwards onto
    // stack_.
    uint16_t prefix_[kLzwTableSize] = {};
    uint8_t suffix_[kLzwTableSize] = {};
    uint8_t stack_[kLzwTableSize] = {};
};

int GifDecoder::LzwReader::NextDataByte() {
    if (dataEnded_) {
        return -1;
    }
    // At a sub-block boundary the next byte is the size; zero is the terminator.
    if (blockLeft_ == 0) {
        const int size = reader_.Next();
        if (size <= 0) {
            dataEnded_ = true;
            terminatorSeen_ = size == 0;
            return -1;
        }
        blockLeft_ = size;
    }
    --blockLeft_;
    const int byte = reader_.Next();
    // A file that ends inside a sub-block stops the data without a terminator.
    if (byte < 0) {
        dataEnded_ = true;
    }
    return byte;
}

int GifDecoder::LzwReader::ReadCode(int width) {
    while (bitCount_ < width) {
        const int byte = NextDataByte();
        if (byte < 0) {
            return -1;
        }
        bitBuffer_ |= static_cast<uint32_t>(byte) << bitCount_;
        bitCount_ += 8;
    }
    // Example with width 3 and the byte 0xB5 (10110101): code 5, leaving 10110 for the next code.
    const int code = static_cast<int>(bitBuffer_ & ((1u << width) - 1u));
    bitBuffer_ >>= width;
    bitCount_ -= width;
    return code;
}

bool GifDecoder::LzwReader::Emit(const uint8_t* reversed, int count) {
    const uint64_t total = image_.PixelCount();
    // The stack holds the string last index first, so it is read from the top; indices beyond the
    // image size are dropped.
    for (int i = count - 1; i >= 0 && image_.produced < total; --i) {
        if (image_.produced >= image_.pixels.GetSize()) {
            const uint64_t doubled = image_.pixels.GetSize() * 2;
            // Each growth takes at least 65536 entries, otherwise double the size, capped at the
            // pixel count; 100000 pixels grow first to 65536, then to 100000.
            const uint64_t wanted = doubled < kFirstPixelChunk ? kFirstPixelChunk : doubled;
            if (!image_.pixels.GrowTo(wanted < total ? wanted : total)) {
                return false;
            }
        }
        image_.pixels.GetData()[image_.produced++] = reversed[i];
    }
    return true;
}

bool GifDecoder::LzwReader::Decode(int minimumCodeSize) {
    // Example for minimum size 2: clear code 4, end code 5, first new code 6, codes starting 3
    // bits wide.
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    int width = minimumCodeSize + 1;
    int nextCode = clearCode + 2;
    int previous = -1;
    uint8_t first = 0;
    while (image_.produced < image_.PixelCount()) {
        const int code = ReadCode(width);
        if (code < 0 || code == endCode) {
            break;
        }
        if (code == clearCode) {
            width = minimumCodeSize + 1;
            nextCode = clearCode + 2;
            previous = -1;
            continue;
        }
        int top = 0;
        int current;
        if (code < nextCode) {
            current = code;
        } else if (code == nextCode && previous >= 0) {
            stack_[top++] = first;
            current = previous;
        } else {
            break;
        }
        // Table codes unwind through their prefixes until a root index is left.
        while (current > endCode) {
            // Stops before stack_ would overflow; a chain this long fails the decode.
            if (top >= kMaxCodes) {
                return false;
            }
            stack_[top++] = suffix_[current];
            current = prefix_[current];
        }
        stack_[top++] = static_cast<uint8_t>(current);
        // The root is the string's first index, needed for the next entry and the next-code case.
        first = static_cast<uint8_t>(current);
        if (!Emit(stack_, top)) {
            return false;
        }
        // No entry follows a clear code, and the table stops at 4096 codes with the width staying
        // 12. The width grows when the next code reaches 2^width, for example from 3 to 4 bits at
        // 8.
        if (previous >= 0 && nextCode < kMaxCodes) {
            prefix_[nextCode] = static_cast<uint16_t>(previous);
            suffix_[nextCode] = first;
            ++nextCode;
            if (nextCode == (1 << width) && width < kMaxCodeBits) {
                ++width;
            }
        }
        previous = code;
    }
    return true;
}

bool GifDecoder::LzwReader::SkipRest() {
    // Nothing remains once the terminator was read; a file that already ended cannot be skipped.
    if (terminatorSeen_) {
        return true;
    }
    if (dataEnded_) {
        return false;
    }
    return reader_.Skip(static_cast<uint64_t>(blockLeft_)) && SkipSubBlocks(reader_);
}

GifDecoder::GifDecoder() = default;

GifDecoder::~GifDecoder() = default;

bool GifDecoder::ReadHeader(int level) {
    // The signature level reads three bytes from the current position; any other level decodes the
    // whole first image.
    if (level == HEADER_SIGNATURE) {
        uint8_t signature[kSignatureBytes];
        return ReadBytes(signature, sizeof(signature)) &&
               std::memcmp(signature, "GIF", kSignatureBytes) == 0;
    }
    if (!DecodeFile()) {
        // A failed decode leaves no partial image for ReadLineAt.
        firstImage_.reset();
        return ReportError(kMsgUnknownError);
    }
    // Width and height are the first image's, not the screen's.
    SetImageInfo(firstImage_->width, firstImage_->height, PF_RGB_24, kGifDpi, kGifDpi);
    return true;
}

bool GifDecoder::DecodeFile() {
    firstImage_.reset();
    // Per-file state is reset so a second decode sees no values from the first.
    transparentIndex_ = disposal_ = delayMs_ = -1;
    std::memset(globalColorTable_, 0, sizeof(globalColorTable_));
    StreamByteReader reader(GetStream());
    uint8_t signature[kSignatureAndVersionBytes];
    uint8_t screen[kScreenDescriptorBytes];
    if (!reader.Read(signature, sizeof(signature)) ||
        std::memcmp(signature, "GIF", kSignatureBytes) != 0 ||
        !reader.Read(screen, sizeof(screen))) {
        return false;
    }
    screenWidth_ = static_cast<uint16_t>(LoadLE16(screen));
    screenHeight_ = static_cast<uint16_t>(LoadLE16(screen + 2));
    backgroundIndex_ = screen[5];
    // Bit 7 of the packed byte marks a global table, whose size comes from the low three bits.
    if ((screen[4] & kColorTableFlag) != 0 &&
        !reader.Read(globalColorTable_, 3 * static_cast<uint64_t>(ColorTableEntries(screen[4])))) {
        return false;
    }
    for (;;) {
        const int block = reader.Next();
        // The trailer or the end of the file before any image means there is nothing to show.
        if (block < 0 || block == kTrailer) {
            return false; // no image at all
        }
        // Bytes that are neither an extension nor an image separator are passed over one at a
        // time.
        if (block == kExtensionIntroducer) {
            if (!ReadExtension(reader)) {
                return false;
            }
        } else if (block == kImageSeparator) {
            // Only the first image is decoded; the rest of the file is only checked.
            return ReadImage(reader) && CheckRestOfFile(reader);
        }
    }
}

bool GifDecoder::ReadExtension(StreamByteReader& reader) {
    const int label = reader.Next();
    if (label < 0) {
        return false;
    }
    if (label != kGraphicControlLabel) {
        return SkipSubBlocks(reader);
    }
    // The six bytes are the block size, the packed field, the delay in two bytes, the transparent
    // index and the terminator.
    uint8_t control[kGraphicControlBytes];
    if (!reader.Read(control, sizeof(control))) {
        return false;
    }
    // The delay is in hundredths of a second: 50 gives 500 ms.
    delayMs_ = static_cast<int>(LoadLE16(control + 2)) * kDelayUnitMs;
    disposal_ = (control[1] >> 2) & 0x07;
    // Without the flag the transparent index keeps its earlier value.
    if ((control[1] & kTransparencyFlag) != 0) {
        transparentIndex_ = control[4];
    }
    return true;
}

bool GifDecoder::ReadImage(StreamByteReader& reader) {
    uint8_t descriptor[kImageDescriptorBytes];
    if (!reader.Read(descriptor, sizeof(descriptor))) {
        return false;
    }
    auto image = std::make_unique<GifImage>();
    // Left, top, width and height are 16-bit little-endian; byte 8 holds the flags.
    image->left = static_cast<uint16_t>(LoadLE16(descriptor));
    image->top = static_cast<uint16_t>(LoadLE16(descriptor + 2));
    image->width = static_cast<uint16_t>(LoadLE16(descriptor + 4));
    image->height = static_cast<uint16_t>(LoadLE16(descriptor + 6));
    if (image->width == 0 || image->height == 0) {
        return false;
    }
    image->transparentIndex = transparentIndex_;
    image->disposal = disposal_;
    image->delayMs = delayMs_;
    const uint8_t flags = descriptor[8];
    image->interlaced = (flags & kInterlaceFlag) != 0;
    // A local table replaces the global one for this image; otherwise the global table is copied.
    if ((flags & kColorTableFlag) != 0) {
        if (!reader.Read(image->colorTable, 3 * static_cast<uint64_t>(ColorTableEntries(flags)))) {
            return false;
        }
    } else {
        std::memcpy(image->colorTable, globalColorTable_, sizeof(globalColorTable_));
    }
    const int minimumCodeSize = reader.Next();
    // Only sizes 1 to 8 are accepted, which keeps the clear code at most 256.
    if (minimumCodeSize < kMinLzwCodeSize || minimumCodeSize > kMaxLzwCodeSize) {
        return false;
    }
    // make_unique puts the reader's code tables, about 16 KB, on the heap rather than the stack.
    auto lzw = std::make_unique<LzwReader>(reader, *image);
    // The image is kept only when its data decoded and its remaining sub-blocks were passed over.
    if (!lzw->Decode(minimumCodeSize) || !lzw->SkipRest()) {
        return false;
    }
    firstImage_ = std::move(image);
    return true;
}

// The file must be well formed up to its trailer.
bool GifDecoder::CheckRestOfFile(StreamByteReader& reader) {
    for (;;) {
        const int block = reader.Next();
        if (block == kTrailer) {
            return true;
        }
        // Zero bytes between blocks are tolerated.
        if (block == 0) {
            continue;
        }
        if (block == kExtensionIntroducer) {
            // An extension is its label followed by its sub-blocks.
            if (reader.Next() < 0 || !SkipSubBlocks(reader)) {
                return false;
            }
        } else if (block == kImageSeparator) {
            // Later images are skipped whole: descriptor, optional local table, code-size byte and
            // data sub-blocks.
            uint8_t descriptor[kImageDescriptorBytes];
            if (!reader.Read(descriptor, sizeof(descriptor))) {
                return false;
            }
            if ((descriptor[8] & kColorTableFlag) != 0 &&
                !reader.Skip(3 * static_cast<uint64_t>(ColorTableEntries(descriptor[8])))) {
                return false;
            }
            if (reader.Next() < 0 || !SkipSubBlocks(reader)) {
                return false;
            }
        } else {
            // Any other byte, or the end of the file before the trailer, fails the whole decode.
            return false;
        }
    }
}

uint64_t GifDecoder::RowStart(int y) const {
    const GifImage& image = *firstImage_;
    uint64_t ordinal = static_cast<uint64_t>(y);
    // Interlaced rows are stored in four passes: rows 0, 8, 16 and so on; rows 4, 12; rows 2, 6,
    // 10; then the odd rows, and pass1 to pass3 count the rows of the first three. Example for
    // height 10: the passes hold 2, 1 and 2 rows, so row 6 is stored at 2 + 1 + 1 = 4 and row 5 at
    // 2 + 1 + 2 + 2 = 7.
    if (image.interlaced) {
        const uint64_t height = image.height;
        const uint64_t pass1 = (height + 7) / 8;
        const uint64_t pass2 = (height + 3) / 8;
        const uint64_t pass3 = (height + 1) / 4;
        if (y % 8 == 0) {
            ordinal = static_cast<uint64_t>(y / 8);
        } else if (y % 8 == 4) {
            ordinal = pass1 + static_cast<uint64_t>(y / 8);
        } else if (y % 4 == 2) {
            ordinal = pass1 + pass2 + static_cast<uint64_t>(y / 4);
        } else {
            ordinal = pass1 + pass2 + pass3 + static_cast<uint64_t>(y / 2);
        }
    }
    return ordinal * image.width;
}

bool GifDecoder::ReadLineAt(int index, ImageLine& line) {
    // Rows can be read in any order, since the whole image is already decoded.
    if (!firstImage_ || index < 0 || index >= firstImage_->height) {
        return false;
    }
    const GifImage& image = *firstImage_;
    const uint64_t start = RowStart(index);
    uint8_t* target = line.GetData();
    for (uint64_t x = 0; x < image.width; ++x) {
        // Pixels the data never reached are the table's first colour.
        const uint64_t position = start + x;
        const uint8_t colorIndex = position < image.produced ? image.pixels.GetData()[position] : 0;
        const uint8_t* rgb = image.colorTable + 3 * static_cast<size_t>(colorIndex);
        // The table's three bytes go into the row in reverse order.
        target[3 * x] = rgb[2];
        target[3 * x + 1] = rgb[1];
        target[3 * x + 2] = rgb[0];
    }
    return true;
}
