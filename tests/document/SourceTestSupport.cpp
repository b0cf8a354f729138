/*
 * Supplies the shared fixtures of the document tests: a pattern image builder, a tiny raw file
 * format with writers and a decoder, a codec registration scope and a log sink. MakePatternImage
 * fills packed rows, and EncodeRawImage puts an 18-byte header in front of them. RawDecoder,
 * reached through RawCodec once RawCodecRegistration has registered it, reads that header back and
 * seeks straight to each requested row. Each decoder Start bumps a counter in this file, which
 * RawDecodeCount returns so tests can tell real decodes from header reads. CollectingLog makes
 * itself the active wxLog target while it lives and puts the previous target back afterwards.
 */
#include "SourceTestSupport.h"

#include "imagelib/IxaFile.h"
#include "imagelib/codecs/BmpCodec.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/GifCodec.h"
#include "imagelib/codecs/JpgCodec.h"
#include "imagelib/codecs/PngCodec.h"
#include "imagelib/codecs/TgaCodec.h"
#include "imagelib/codecs/TifCodec.h"

#include <cstring>
#include <fstream>

namespace sourcetest {

namespace {

constexpr char kSignature[] = "TSTRAW";
constexpr int kSignatureBytes = 6;
// The header is the signature followed by three 32-bit fields for width, height and format, so 6 +
// 12 = 18 bytes; row data starts at this offset.
constexpr int kHeaderBytes = kSignatureBytes + 12;

// Appends the value least significant byte first, so 0x01020304 becomes 04 03 02 01; GetUint32
// reassembles the same order.
void PutUint32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetUint32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Shared by every RawDecoder instance and not reset anywhere here, so a test compares the count
// before and after an action.
int rawDecodes = 0;

class RawDecoder : public FormatDecoder {
public:
    // Counts each decode that starts; header-only reads go through ReadHeader without passing
    // here.
    bool Start() override {
        ++rawDecodes;
        return true;
    }
    // Reads the header from offset 0 on every call, so it does not depend on where the stream was
    // left. A missing stream, a failed seek, a short read or a wrong signature returns false. At
    // HEADER_SIGNATURE only the signature is checked. Otherwise width, height and format are
    // decoded and reported with a fixed 72 dpi in both directions.
    bool ReadHeader(int level) override {
        uint8_t header[kHeaderBytes];
        IxaFile* stream = GetStream();
        if (stream == nullptr || !stream->SeekChecked(0, kSeekFromStart) ||
            !stream->ReadExact(header, kHeaderBytes) ||
            std::memcmp(header, kSignature, kSignatureBytes) != 0)
            return false;
        if (level == HEADER_SIGNATURE)
            return true;
        // Width and format are kept because ReadLineAt needs them for row offsets; height is only
        // passed on.
        width_ = GetUint32(header + kSignatureBytes);
        const uint32_t height = GetUint32(header + kSignatureBytes + 4);
        format_ = static_cast<PixelFormat>(GetUint32(header + kSignatureBytes + 8));
        SetImageInfo(width_, height, format_, 72.0, 72.0);
        return true;
    }
    // Rows lie back to back after the header, so row index starts at 18 + index * rowBytes; with
    // 120-byte rows, row 2 starts at 18 + 240 = 258. The seek must succeed before the read is
    // tried.
    bool ReadLineAt(int index, ImageLine& line) override {
        const int64_t rowBytes = GetRowBytes(width_, format_);
        IxaFile* stream = GetStream();
        return stream->SeekChecked(kHeaderBytes + index * rowBytes, kSeekFromStart) &&
               stream->ReadExact(line.GetData(), rowBytes);
    }

private:
    uint32_t width_ = 0;
    PixelFormat format_ = 0;
};

// Lets the registry match the raw format by its "tstraw" extension and its type code; every decode
// gets a new RawDecoder with its own width and format.
class RawCodec : public FormatCodec {
public:
    void DoGetDescription(IxaString& description) const override { description.Assign("Test raw"); }
    std::unique_ptr<FormatDecoder> CreateDecoder() const override {
        return std::make_unique<RawDecoder>();
    }
    void DoGetExtensions(IxaString& extensions) const override { extensions.Assign("tstraw"); }
    uint32_t GetTypeCode() const override { return MakeTypeCode("TRAW"); }
};

// ORs the bits into the row, so the row must start zeroed and each pixel may be written only once.
// Sub-byte pixels pack from the least significant bit: with 4 bits, pixel 3 starts at bit 12,
// which is byte 1, shift 4. Wider pixels take bits / 8 bytes, low byte first.
void SetPackedPixel(std::vector<uint8_t>& row, int x, int bits, uint64_t value) {
    if (bits < 8) {
        const int64_t bit = static_cast<int64_t>(x) * bits;
        row[static_cast<size_t>(bit / 8)] |=
            static_cast<uint8_t>((value & ((1u << bits) - 1)) << (bit % 8));
        return;
    }
    const int bytes = bits / 8;
    for (int i = 0; i < bytes; ++i)
        row[static_cast<size_t>(x) * bytes + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

int RawDecodeCount() {
    return rawDecodes;
}

// Reverses SetPackedPixel: with 2 bits, pixel 5 starts at bit 10, so byte 1 is shifted right by 2
// and masked to 0..3. Wider pixels are reassembled low byte first. Nothing is bounds-checked, so x
// and y must lie inside the image.
uint64_t StoredImage::Pixel(int x, int y) const {
    const int bits = GetBitsPerPixel(format);
    const std::vector<uint8_t>& row = rows[static_cast<size_t>(y)];
    if (bits < 8) {
        const int64_t bit = static_cast<int64_t>(x) * bits;
        return (row[static_cast<size_t>(bit / 8)] >> (bit % 8)) & ((1u << bits) - 1);
    }
    uint64_t value = 0;
    const int bytes = bits / 8;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(row[static_cast<size_t>(x) * bytes + i]) << (8 * i);
    return value;
}

// Each row starts as GetRowBytes zero bytes, and every pixel is written once through
// SetPackedPixel.
StoredImage MakePatternImage(int width, int height, PixelFormat format) {
    StoredImage image;
    image.width = width;
    image.height = height;
    image.format = format;
    const int bits = GetBitsPerPixel(format);
    const size_t rowBytes = static_cast<size_t>(GetRowBytes(width, format));
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            uint64_t value = 0;
            if (bits < 8) {
                // Sub-byte values stay within 0..6, then are cut to the format's range. At x=1,
                // y=2: 5 + 6 + 2 = 13, 13 % 7 = 6, and with 1 bit 6 % 2 = 0.
                value = static_cast<uint64_t>(x * 5 + y * 3 + x * y) % 7 % (1u << bits);
            } else {
                // Each byte of a wide pixel mixes x, y, their product, the byte index and an XOR
                // term, masked to 8 bits, so the channels of one pixel usually differ.
                for (int byte = 0; byte < bits / 8; ++byte) {
                    const uint64_t part = static_cast<uint64_t>(x * 37 + y * 101 + x * y * 7 +
                                                                byte * 59 + (x ^ (y * 3))) &
                                          0xFF;
                    value |= part << (8 * byte);
                }
            }
            SetPackedPixel(row, x, bits, value);
        }
        image.rows.push_back(std::move(row));
    }
    return image;
}

// The header fields are cast to 32 bits, and the rows are appended exactly as stored, so the
// result matches what RawDecoder expects to read.
std::string EncodeRawImage(const StoredImage& image) {
    std::string out(kSignature, kSignatureBytes);
    PutUint32(out, static_cast<uint32_t>(image.width));
    PutUint32(out, static_cast<uint32_t>(image.height));
    PutUint32(out, static_cast<uint32_t>(image.format));
    for (const std::vector<uint8_t>& row : image.rows)
        out.append(reinterpret_cast<const char*>(row.data()), row.size());
    return out;
}

// Truncates any existing file, so rewriting a path replaces the image a document will later
// reload. A failed write is not reported.
void WriteRawImageFile(const std::string& path, const StoredImage& image) {
    const std::string bytes = EncodeRawImage(image);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes the same header as EncodeRawImage but no rows, so a test can describe very large sizes
// without writing any pixel data.
void WriteRawHeaderFile(const std::string& path, uint32_t width, uint32_t height,
                        PixelFormat format) {
    std::string bytes(kSignature, kSignatureBytes);
    PutUint32(bytes, width);
    PutUint32(bytes, height);
    PutUint32(bytes, static_cast<uint32_t>(format));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Registers the library's codecs alongside the raw one, so a document in a test can open any of
// these formats.
RawCodecRegistration::RawCodecRegistration() {
    RegisterFormatCodec(NewFormatCodec<TifCodec>);
    RegisterFormatCodec(NewFormatCodec<PngCodec>);
    RegisterFormatCodec(NewFormatCodec<JpgCodec>);
    RegisterFormatCodec(NewFormatCodec<BmpCodec>);
    RegisterFormatCodec(NewFormatCodec<TgaCodec>);
    RegisterFormatCodec(NewFormatCodec<GifCodec>);
    RegisterFormatCodec(NewFormatCodec<RawCodec>);
}

// Removes the registrations when the object goes out of scope.
RawCodecRegistration::~RawCodecRegistration() {
    UnregisterFormatCodecs();
}

// Becomes the active target at construction and keeps the one it replaced.
CollectingLog::CollectingLog() : previous_(wxLog::SetActiveTarget(this)) {}

// Restores the replaced target. Nested logs must be destroyed in reverse order of construction, or
// an outer log is put back after it is gone.
CollectingLog::~CollectingLog() {
    wxLog::SetActiveTarget(previous_);
}

// Substring match against each collected message; false when nothing was logged.
bool CollectingLog::Contains(const wxString& text) const {
    for (const wxString& message : messages)
        if (message.Contains(text))
            return true;
    return false;
}

// Keeps only the text and drops level and record info, so errors and warnings land in the same
// list.
void CollectingLog::DoLogRecord(wxLogLevel, const wxString& text, const wxLogRecordInfo&) {
    messages.push_back(text);
}

} // namespace sourcetest
