#pragma once

// Helpers of the TIFF tests: files written and inspected with libtiff itself, independent of
// the codec under test, and images encoded by the codec into memory.

#include "imagelib/codecs/ImageInfo.h"

#include <tiffio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tifftest {

// Writes a file with libtiff: fields set by setFields, then the rows as scanlines.
std::vector<uint8_t> MakeTiff(const std::function<void(TIFF*)>& setFields,
                              const std::vector<std::vector<uint8_t>>& rows,
                              const char* mode = "w");
// Writes a file with libtiff through whatever write does with the open handle.
std::vector<uint8_t> MakeTiffWith(const std::function<bool(TIFF*)>& write, const char* mode = "w");
// Opens the bytes with libtiff and hands the handle to inspect; false when libtiff refuses.
bool InspectTiff(const std::vector<uint8_t>& bytes, const std::function<void(TIFF*)>& inspect);

// Encodes the rows (each in the info's pixel format) with the TIFF encoder; false when any
// step failed. The file's bytes are left in out.
bool EncodeTif(const ImageInfo& info, const std::vector<std::vector<uint8_t>>& rows,
               std::vector<uint8_t>& out);
// Decodes with the TIFF decoder into its own pixel format, rows concatenated.
bool DecodeTifNative(const std::vector<uint8_t>& bytes, ImageInfo& info,
                     std::vector<uint8_t>& rows);

// Sets the save settings the encoder reads and puts the defaults back afterwards.
class SaveSettingsScope {
public:
    SaveSettingsScope(int compression, char byteOrder, int jpegQuality = 100);
    ~SaveSettingsScope();
};

} // namespace tifftest
