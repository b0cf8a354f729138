/*
 * Helpers shared by the codec tests. ReportCounter hooks the codecs' error, warning and left-out
 * handlers and counts what they receive, and ByteWriter builds little-endian byte sequences for
 * hand-made files. Other helpers load bytes into memory files, read disk and sample files, decode
 * through a codec into RGBA or native rows, and read headers. RecordingFile is an in-memory stream
 * whose bytes, position and space limit live in a caller's DiskRecord, so they survive the stream.
 * RegisterAllCodecs sets up the codec registry.
 */
#include "CodecTestSupport.h"

#include "imagelib/PixelFormat.h"
#include "imagelib/codecs/BmpCodec.h"
#include "imagelib/codecs/GifCodec.h"
#include "imagelib/codecs/IxaImageCodec.h"
#include "imagelib/codecs/JpgCodec.h"
#include "imagelib/codecs/PngCodec.h"
#include "imagelib/codecs/TgaCodec.h"
#include "imagelib/codecs/TifCodec.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace codectest {

// These counters are shared by all tests; Install resets them, which CodecTest::SetUp does before
// each test.
int ReportCounter::errors = 0;
int ReportCounter::warnings = 0;
std::vector<std::string> ReportCounter::warningTexts;
std::vector<std::string> ReportCounter::leftOutTexts;

void ReportCounter::Install() {
    errors = warnings = 0;
    warningTexts.clear();
    leftOutTexts.clear();
    // The handlers are global; Remove sets them back to null, which is how tests check reports
    // made without hooks.
    CodecErrorHandler = OnError;
    CodecWarningHandler = OnWarning;
    CodecLeftOutHandler = OnLeftOut;
}

void ReportCounter::Remove() {
    CodecErrorHandler = nullptr;
    CodecWarningHandler = nullptr;
    CodecLeftOutHandler = nullptr;
}

ByteWriter& ByteWriter::U8(uint32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    return *this;
}

ByteWriter& ByteWriter::U16(uint32_t v) {
    // Little endian: U16(0x1234) appends 34 12, and U32(0x11223344) appends 44 33 22 11.
    return U8(v & 0xFF).U8((v >> 8) & 0xFF);
}

ByteWriter& ByteWriter::U32(uint32_t v) {
    return U16(v & 0xFFFF).U16(v >> 16);
}

ByteWriter& ByteWriter::Bytes(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Text(const char* text) {
    // Appends the text without its terminating NUL.
    bytes_.insert(bytes_.end(), text, text + std::strlen(text));
    return *this;
}

ByteWriter& ByteWriter::Fill(size_t count, uint8_t value) {
    bytes_.insert(bytes_.end(), count, value);
    return *this;
}

IxaFilePtr MemFileWith(const std::vector<uint8_t>& bytes) {
    IxaFilePtr file = CreateMemFile();
    if (!bytes.empty()) {
        file->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    // Rewinds after writing so a decoder starts at the first byte; an empty vector gives an empty
    // file.
    file->Seek(0, kSeekFromStart);
    return file;
}

// Reads the whole file from the start and then restores the caller's position.
std::vector<uint8_t> MemFileBytes(IxaFile& file) {
    const int64_t position = file.Tell();
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
    file.Seek(0, kSeekFromStart);
    file.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    file.Seek(position, kSeekFromStart);
    return bytes;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    // Opens in binary mode so no bytes are translated; a file that cannot be opened gives an empty
    // vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::string SamplePath(const std::string& relative) {
    // AMP_SAMPLES_DIR is a macro that must be defined when this file is compiled.
    return std::string(AMP_SAMPLES_DIR) + "/" + relative;
}

// Uses libpng's simplified API. The version must be set before the header is read, and setting the
// format afterwards makes finish_read convert any PNG to 8-bit RGBA. A row stride of 0 means
// tightly packed rows.
bool ReadPngRgba(const std::string& path, RgbaImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.assign(PNG_IMAGE_SIZE(png), 0);
    const bool ok = png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

bool DecodeToRgba(FormatDecoder& decoder, RgbaImage& image, bool withAlpha) {
    if (!decoder.Begin()) {
        return false;
    }
    const ImageInfo& info = *decoder.GetImageInfo();
    image.width = static_cast<int>(info.GetWidth());
    image.height = static_cast<int>(info.GetHeight());
    // The buffer is zeroed first, so rows not reached after a failed line stay zero.
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    ImageLine line(image.width, withAlpha ? PF_ARGB_32 : PF_RGB_24, nullptr, nullptr);
    const int sourceBytes = withAlpha ? 4 : 3;
    bool ok = true;
    for (int y = 0; y < image.height && ok; ++y) {
        ok = decoder.ReadLine(line);
        for (int x = 0; x < image.width && ok; ++x) {
            const uint8_t* from = line.GetData() + static_cast<size_t>(x) * sourceBytes;
            uint8_t* to = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            // Both formats hold blue, green, red (and alpha) in memory.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            // Without alpha, every pixel becomes opaque.
            to[3] = withAlpha ? from[3] : 255;
        }
    }
    decoder.End();
    return ok;
}

bool DecodeBytes(const std::vector<uint8_t>& bytes, const char* extension, RgbaImage& image,
                 bool withAlpha) {
    // The memory file is held here until decoding ends, since the decoder only receives its raw
    // pointer.
    IxaFilePtr file = MemFileWith(bytes);
    const FormatCodec* codec = FindFormatCodecByExtension(extension);
    if (codec == nullptr) {
        return false;
    }
    std::unique_ptr<FormatDecoder> decoder = codec->CreateDecoderFor(file.get());
    return decoder && DecodeToRgba(*decoder, image, withAlpha);
}

bool DecodeNative(FormatDecoder& decoder, std::vector<uint8_t>& rows, ImageInfo* info) {
    if (!decoder.Begin()) {
        return false;
    }
    const ImageInfo& decoded = *decoder.GetImageInfo();
    if (info != nullptr) {
        *info = decoded;
    }
    // The line takes the decoder's own format and width, so rows come out undecoded into any other
    // format.
    ImageLine line(decoded);
    rows.clear();
    bool ok = true;
    for (uint32_t y = 0; y < decoded.GetHeight() && ok; ++y) {
        ok = decoder.ReadLine(line);
        rows.insert(rows.end(), line.GetData(), line.GetData() + line.GetByteCount());
    }
    decoder.End();
    return ok;
}

HeaderResult ReadHeaderOf(const std::vector<uint8_t>& bytes, const char* extension, int level) {
    IxaFilePtr file = MemFileWith(bytes);
    HeaderResult result;
    // Emptying the kept message first makes result.message hold only what this call reported.
    LastCodecMessage.Assign("");
    result.ok = ReadImageInfo(file.get(), result.info, level, extension);
    result.message = LastCodecMessage.GetText();
    return result;
}

uint32_t PixelArgb(const RgbaImage& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    // Packs RGBA bytes as 0xAARRGGBB: R 0x12, G 0x34, B 0x56, A 0xFF give 0xFF123456.
    return (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[0]) << 16) |
           (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

namespace {
class RecordingFile : public IxaFile {
public:
    explicit RecordingFile(DiskRecord& record) : IxaFile(kFileCreateReadWrite), record_(record) {}

    int64_t Read(void* buffer, int64_t count) override {
        const int64_t size = static_cast<int64_t>(record_.bytes.size());
        // Reads clamp to the bytes after the position, so a read at or past the end returns 0.
        const int64_t n = std::max<int64_t>(0, std::min(count, size - record_.position));
        if (n == 0) {
            return 0;
        }
        std::memcpy(buffer, record_.bytes.data() + record_.position, static_cast<size_t>(n));
        record_.position += n;
        return n;
    }
    int64_t Write(const void* buffer, int64_t count) override {
        // spaceLeft caps all writes together, as on a full disk. With 10 bytes left, a 16-byte
        // write stores 10 and every later write returns 0.
        const int64_t n = std::min(count, record_.spaceLeft);
        if (n <= 0) {
            return 0;
        }
        record_.spaceLeft -= n;
        const size_t end = static_cast<size_t>(record_.position + n);
        // Writing past the end grows the bytes, and writing inside them overwrites in place.
        if (record_.bytes.size() < end) {
            record_.bytes.resize(end);
        }
        std::memcpy(record_.bytes.data() + record_.position, buffer, static_cast<size_t>(n));
        record_.position += n;
        return n;
    }
    int64_t Tell() override { return record_.position; }
    int64_t GetSize() override { return static_cast<int64_t>(record_.bytes.size()); }
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
        const int64_t base = origin == kSeekFromStart     ? 0
                             : origin == kSeekFromCurrent ? record_.position
                                                          : GetSize();
        // Seeks clamp to [0, size], so a file cannot be extended by seeking past its end.
        record_.position = std::max<int64_t>(0, std::min(base + offset, GetSize()));
        return record_.position;
    }
    void Close() override {
        record_.closed = true;
        IxaFile::Close();
    }
    const uint8_t* MapView() override {
        ++record_.mapViews;
        return record_.bytes.data();
    }
    void UnmapView() override { ++record_.unmapViews; }

private:
    DiskRecord& record_;
};
} // namespace

IxaFile* NewRecordingFile(DiskRecord& record) {
    return new RecordingFile(record);
}

void RegisterAllCodecs() {
    // Unregistering first lets this run before every test without registering a codec twice.
    UnregisterFormatCodecs();
    RegisterFormatCodec(NewFormatCodec<TifCodec>);
    RegisterFormatCodec(NewFormatCodec<PngCodec>);
    RegisterFormatCodec(NewFormatCodec<JpgCodec>);
    RegisterFormatCodec(NewFormatCodec<BmpCodec>);
    RegisterFormatCodec(NewFormatCodec<TgaCodec>);
    RegisterFormatCodec(NewFormatCodec<GifCodec>);
    RegisterFormatCodec(NewFormatCodec<IxaImageCodec>);
}

} // namespace codectest
