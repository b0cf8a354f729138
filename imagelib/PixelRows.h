#pragma once

#include "imagelib/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Operations on rows of pixels.

// Converts count pixels of one row into another format. With a palette (ARGB entries, one
// per possible index of the source's bit depth) the source's values of up to 8 bits are
// looked up in it.
void ConvertPixelRow(const void* source, void* destination, PixelFormat sourceFormat,
                     PixelFormat destinationFormat, int count, const uint32_t* palette);
// The 1 << indexBits colours of a palette (ARGB entries) in the format, one pixel each, made
// once for every row of an image; empty for formats of less than a byte per pixel.
std::vector<uint8_t> ConvertPaletteColours(const uint32_t* palette, int indexBits,
                                           PixelFormat format);
// Writes count pixels of the format those colours are in, each the colour of its index of
// indexBits bits.
void LookUpPaletteColours(const void* indices, int indexBits, const std::vector<uint8_t>& colours,
                          PixelFormat format, void* destination, int count);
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
