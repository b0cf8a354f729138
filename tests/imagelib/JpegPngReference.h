#pragma once

// Reference JPEG and PNG files for the codec tests, written and read with
// libjpeg and libpng directly (no transforms of the program's codecs), so
// that the tests see what is really in a file.

#include <cstdint>
#include <string>
#include <vector>

namespace reference {

struct Marker {
    int code; // JPEG_APP0 + n, JPEG_COM
    std::vector<uint8_t> data;
};

struct JpegLayout {
    int width = 8;
    int height = 8;
    int components = 3;
    int colorSpace = 2; // J_COLOR_SPACE: 1 gray, 2 RGB, 4 CMYK, 0 unknown
    bool jfif = true;
    int densityUnit = 0;
    int densityX = 1;
    int densityY = 1;
    int quality = 100;
    bool progressive = false;
    std::vector<Marker> markers;
    // width x height x components samples in file order; empty gives a gradient.
    std::vector<uint8_t> pixels;
};

struct JpegContent {
    int width = 0;
    int height = 0;
    int components = 0;
    bool jfif = false;
    bool adobe = false;
    int densityUnit = 0;
    int densityX = 0;
    int densityY = 0;
    int firstLuminanceQuant = 0;
    std::vector<Marker> markers; // APP markers and comments, in file order
    std::vector<uint8_t> pixels; // as libjpeg delivers them (R, G, B; raw CMYK)
};

std::vector<uint8_t> WriteJpeg(const JpegLayout& layout);
bool ReadJpeg(const std::vector<uint8_t>& bytes, JpegContent& content);
// Adds Exif entries ("Exif.Image.ResolutionUnit" = "2", ...) with Exiv2's value syntax.
std::vector<uint8_t> AddExif(const std::vector<uint8_t>& jpeg,
                             const std::vector<std::pair<std::string, std::string>>& entries);

struct PngLayout {
    uint32_t width = 4;
    uint32_t height = 3;
    int colorType = 2; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> palette; // R, G, B per entry
    std::vector<uint8_t> transparency;
    bool physical = false;
    uint32_t physX = 0;
    uint32_t physY = 0;
    int physUnit = 1;
    std::string iccName;
    std::vector<uint8_t> icc;
    // Rows as the file stores them (big-endian 16-bit samples, packed from the high bits).
    std::vector<uint8_t> rows;
};

struct PngContent {
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = 0;
    int bitDepth = 0;
    int interlace = 0;
    bool physical = false;
    uint32_t physX = 0;
    uint32_t physY = 0;
    int physUnit = -1;
    bool hasIcc = false;
    std::string iccName;
    std::vector<uint8_t> icc;
    std::vector<uint8_t> rows; // file byte order, rows after one another
    std::vector<std::string> chunks;
    int zlibLevelField = -1; // FLEVEL of the first IDAT's zlib header
};

size_t PngRowBytes(const PngLayout& layout);
std::vector<uint8_t> WritePng(const PngLayout& layout);
bool ReadPng(const std::vector<uint8_t>& bytes, PngContent& content);

// Deterministic bytes for test images.
std::vector<uint8_t> PatternBytes(size_t count, uint32_t seed);
// The ICC profile of the xmp_test.jpg sample (a real, valid RGB profile).
std::vector<uint8_t> SampleRgbProfile();

} // namespace reference
