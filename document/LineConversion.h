#pragma once

#include "imagelib/PixelFormat.h"

#include <cstdint>

// Conversion of source lines between pixel formats: the byte-ordered RGB, 48-bit and 8-bit
// gray formats go through one cached Little CMS transform without profiles; every other pair
// through the image library's row conversion.

// The Little CMS pixel type of a format; 0 when it has none.
uint32_t LcmsFormatOf(PixelFormat format);
// Converts width pixels starting at bit 0 of source into target pixels at out.
void ConvertLineFormat(const void* source, PixelFormat sourceFormat, int width,
                       PixelFormat targetFormat, void* out);
// Frees the cached transform (at exit, with the line storage).
void FreeLineConversionTransform();
