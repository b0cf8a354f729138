#pragma once

// Helpers of the codec tests: files in memory, bytes built field by field, PNG
// references read with libpng, and decoding whole images row by row.

#include "imagelib/IxaFile.h"
#include "imagelib/MemFile.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/FormatDecoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace codectest {

// Little-endian bytes built field by field.
class ByteWriter {
public:
    ByteWriter& U8(uint32_t v);
    ByteWriter& U16(uint32_t v);
    ByteWriter& U32(uint32_t v);
    ByteWriter& Bytes(const std::vector<uint8_t>& bytes);
    ByteWriter& Text(const char* text);
    ByteWriter& Fill(size_t count, uint8_t value);
    const std::vector<uint8_t>& Get() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

// A memory file holding a copy of the bytes, positioned at 0.
IxaFilePtr MemFileWith(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> MemFileBytes(IxaFile& file);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
std::string SamplePath(const std::string& relative);

// Pixels as red, green, blue, alpha bytes, row after row.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

bool ReadPngRgba(const std::string& path, RgbaImage& image);
// Decodes every row as PF_ARGB_32 (or PF_RGB_24, then opaque) through Begin and ReadLine.
bool DecodeToRgba(FormatDecoder& decoder, RgbaImage& image, bool withAlpha);
// Decodes a file in memory with the codec of the extension.
bool DecodeBytes(const std::vector<uint8_t>& bytes, const char* extension, RgbaImage& image,
                 bool withAlpha);
// All rows of a decoder in its own pixel format, concatenated; the image's description
// into info when given.
bool DecodeNative(FormatDecoder& decoder, std::vector<uint8_t>& rows, ImageInfo* info = nullptr);

// What a RecordingFile saw; it outlives the file, which deletes itself on Close.
struct DiskRecord {
    std::vector<uint8_t> bytes;
    int64_t spaceLeft = INT64_MAX; // bytes the disk still accepts
    int64_t position = 0;
    bool closed = false;
    int mapViews = 0;
    int unmapViews = 0;
};
// A file on a disk that can run full, recording what happens to it.
IxaFile* NewRecordingFile(DiskRecord& record);

// A header read through the codec of the extension, with the message it left.
struct HeaderResult {
    bool ok = false;
    ImageInfo info;
    std::string message;
};
HeaderResult ReadHeaderOf(const std::vector<uint8_t>& bytes, const char* extension,
                          int level = HEADER_DESCRIPTION);
// One pixel of an RgbaImage as an ARGB value.
uint32_t PixelArgb(const RgbaImage& image, int x, int y);

// Registers the program's codecs, in the program's order, for one test.
void RegisterAllCodecs();

// Counts, for tests that check what the codec layer reported.
struct ReportCounter {
    static int errors;
    static int warnings;
    static std::vector<std::string> warningTexts;
    // The warnings of parts left out of the output, which the user is told of.
    static std::vector<std::string> leftOutTexts;
    static void OnError(const char*) { ++errors; }
    static void OnWarning(const char* text) {
        ++warnings;
        warningTexts.emplace_back(text);
    }
    static void OnLeftOut(const char* text) { leftOutTexts.emplace_back(text); }
    static void Install();
    static void Remove();
};

} // namespace codectest
