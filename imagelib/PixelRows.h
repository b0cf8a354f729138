#pragma once

#include "imagelib/PixelFormat.h"

#include <cstddef>
#include <cstdint>

// Operations on rows of pixels.

// Converts count pixels of one row into another format. With a palette (ARGB entries, one
// per possible index of the source's bit depth) the source's values of up to 8 bits are
// looked up in it.
void ConvertPixelRow(const void* source, void* destination, PixelFormat sourceFormat,
                     PixelFormat destinationFormat, int count, const uint32_t* palette);
// Copies rows of rowBytes bytes; overlapping blocks are allowed.
void CopyRows(void* destination, const void* source, int rowBytes, int rows, int destinationStride,
              int sourceStride);
bool BytesEqual(const void* a, const void* b, size_t n);

// Write count copies of a 2-, 3-, 4-, 6- or 8-byte little-endian value.
void Fill16(void* destination, uint32_t value, int count);
void Fill24(void* destination, uint32_t value, int count);
void Fill32(void* destination, uint32_t value, int count);
void Fill48(void* destination, uint64_t value, int count);
void Fill64(void* destination, uint64_t value, int count);
