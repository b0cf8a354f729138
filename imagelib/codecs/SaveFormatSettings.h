#pragma once

// The save settings the encoders read. They are process-wide: the framework
// loads them from the configuration at start-up and the option pages change
// them on the GUI thread, while encoders read them on the save job's thread.

#include <atomic>

constexpr int kDefaultJpegQuality = 100;
constexpr int kDefaultPngCompressionLevel = 1;
constexpr int kDefaultTiffCompression = -1;
constexpr int kDefaultTiffJpegQuality = 100;
constexpr char kDefaultTiffByteOrder = 'l';

// TiffCompression: automatic (-1 or 0), LZW, ZIP (Deflate) or JPEG.
constexpr int kTiffCompressionAutomatic = -1;
constexpr int kTiffCompressionNone = 0;
constexpr int kTiffCompressionLzw = 1;
constexpr int kTiffCompressionZip = 2;
constexpr int kTiffCompressionJpeg = 3;

// TiffByteOrder: 'l' little-endian or 'b' big-endian.
constexpr char kTiffByteOrderLittle = 'l';
constexpr char kTiffByteOrderBig = 'b';

extern std::atomic<int> JpegQuality;         // 0 to 100
extern std::atomic<int> PngCompressionLevel; // zlib level; outside 0 to 9 the PNG writer uses 1
extern std::atomic<int> TiffCompression;
extern std::atomic<int> TiffJpegQuality; // 0 to 100
extern std::atomic<char> TiffByteOrder;
