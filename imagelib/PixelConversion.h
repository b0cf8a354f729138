#pragma once

#include "imagelib/PixelFormat.h"

#include <cstdint>

// Conversions of single pixel values between formats. 32-bit colours are ARGB (PF_ARGB_32
// layout); 64-bit colours with 16-bit channels are in the PF_ARGB_64 layout.

// A value of a format of up to 32 bits per pixel as ARGB; formats without alpha are opaque.
uint32_t NativeToArgb(uint32_t value, PixelFormat format);
// An ARGB colour as a value of a format of up to 32 bits per pixel (0 for other ids).
uint32_t ArgbToNative(uint32_t argb, PixelFormat format);
// Between any two formats through 16-bit channels; equal formats return the value.
uint64_t ConvertPixel64(uint64_t value, PixelFormat from, PixelFormat to);

uint32_t ArgbToGray8(uint32_t argb);
// CMYK values in the PF_CMYK_32 and PF_CMYK_64 layouts.
uint32_t CmykToArgb(uint32_t cmyk);
uint32_t ArgbToCmyk(uint32_t argb);
uint64_t Cmyk64ToArgb64(uint64_t cmyk);
uint64_t Argb64ToCmyk64(uint64_t argb);

// Exchange two pixels of 3, 6 or 8 bytes (mirroring rows).
void SwapPixel24(uint8_t* a, uint8_t* b);
void SwapPixel48(uint8_t* a, uint8_t* b);
void SwapPixel64(uint8_t* a, uint8_t* b);
