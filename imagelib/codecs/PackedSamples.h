#pragma once

#include <cstdint>

// Turns rows that pack the leftmost pixel into the high bits into the library's
// packing (leftmost pixel in the low bits): reverses the 1-, 2- or 4-bit samples
// inside every byte and, with invert, complements every bit.
void SwapPackedSamples(uint8_t* bytes, uint64_t byteCount, int bitsPerSample, bool invert);
