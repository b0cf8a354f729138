/*
 * Test helpers that write and read fixture TIFFs with libtiff through a temporary file, and drive
 * the codec's encoder and decoder in memory. MakeTiff sets the image length and writes the given
 * rows through MakeTiffWith. EncodeTif records the encoder's output, and SaveSettingsScope sets
 * the global TIFF save settings for one scope.
 */
#include "TiffTestSupport.h"

#include "CodecTestSupport.h"
#include "imagelib/codecs/SaveFormatSettings.h"
#include "imagelib/codecs/TifDecoder.h"
#include "imagelib/codecs/TifEncoder.h"
#include "support/TempFolder.h"

namespace tifftest {

std::vector<uint8_t> MakeTiffWith(const std::function<bool(TIFF*)>& write, const char* mode) {
    const TempFolder folder;
    const std::string path = folder / "fixture.tif";
    // A mode libtiff rejects, or a file it cannot create, gives no bytes.
    TIFF* handle = TIFFOpen(path.c_str(), mode);
    if (handle == nullptr) {
        return {};
    }
    // The handle is closed before the bytes are read, so the file read back is complete.
    const bool ok = write(handle);
    TIFFClose(handle);
    return ok ? codectest::ReadFileBytes(path) : std::vector<uint8_t>();
}

std::vector<uint8_t> MakeTiff(const std::function<void(TIFF*)>& setFields,
                              const std::vector<std::vector<uint8_t>>& rows, const char* mode) {
    return MakeTiffWith(
        [&](TIFF* handle) {
            // Set before setFields, so a fixture can still override the image length.
            TIFFSetField(handle, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(rows.size()));
            setFields(handle);
            for (size_t y = 0; y < rows.size(); ++y) {
                // Each row is copied because the write takes a non-const buffer.
                std::vector<uint8_t> row = rows[y];
                if (TIFFWriteScanline(handle, row.data(), static_cast<uint32_t>(y), 0) != 1) {
                    return false;
                }
            }
            return true;
        },
        mode);
}

bool InspectTiff(const std::vector<uint8_t>& bytes, const std::function<void(TIFF*)>& inspect) {
    const TempFolder folder;
    const std::string path = folder / "inspect.tif";
    WriteWholeFile(path, bytes);
    TIFF* handle = TIFFOpen(path.c_str(), "r");
    if (handle != nullptr) {
        inspect(handle);
        TIFFClose(handle);
    }
    return handle != nullptr;
}

bool EncodeTif(const ImageInfo& info, const std::vector<std::vector<uint8_t>>& rows,
               std::vector<uint8_t>& out) {
    codectest::DiskRecord record;
    TifEncoder encoder;
    bool ok = encoder.Begin(codectest::NewRecordingFile(record), info);
    for (size_t y = 0; y < rows.size() && ok; ++y) {
        std::vector<uint8_t> row = rows[y];
        ImageLine line(static_cast<int>(info.GetWidth()), info.GetPixelFormat(), row.data(),
                       nullptr);
        ok = encoder.WriteLine(line);
    }
    // End runs even after a failed line, since it is evaluated first in the expression.
    ok = encoder.End() && ok;
    out = record.bytes;
    // The encoder must also have closed its output file.
    return ok && record.closed;
}

bool DecodeTifNative(const std::vector<uint8_t>& bytes, ImageInfo& info,
                     std::vector<uint8_t>& rows) {
    IxaFilePtr file = codectest::MemFileWith(bytes);
    TifDecoder decoder;
    decoder.Bind(file.get());
    return codectest::DecodeNative(decoder, rows, &info);
}

SaveSettingsScope::SaveSettingsScope(int compression, char byteOrder, int jpegQuality) {
    TiffCompression = compression;
    TiffByteOrder = byteOrder;
    TiffJpegQuality = jpegQuality;
}

// Restores the defaults, not the values in place before the scope began.
SaveSettingsScope::~SaveSettingsScope() {
    TiffCompression = kDefaultTiffCompression;
    TiffByteOrder = kDefaultTiffByteOrder;
    TiffJpegQuality = kDefaultTiffJpegQuality;
}

} // namespace tifftest
