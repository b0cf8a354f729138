/*
 * Save settings held as atomics, so encoders can read them while another thread changes them.
 */
#include "imagelib/codecs/SaveFormatSettings.h"

std::atomic<int> JpegQuality{kDefaultJpegQuality};
std::atomic<int> PngCompressionLevel{kDefaultPngCompressionLevel};
std::atomic<int> TiffCompression{kDefaultTiffCompression};
std::atomic<int> TiffJpegQuality{kDefaultTiffJpegQuality};
std::atomic<char> TiffByteOrder{kDefaultTiffByteOrder};
