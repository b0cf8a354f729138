/*
 * Rewrites each byte through a 256-entry table built on every call, which maps a byte to its
 * samples in reversed order, complemented when invert is set, so the per-byte cost is one lookup.
 */
#include "imagelib/codecs/PackedSamples.h"

namespace {
uint8_t ReverseSamples(uint8_t value, int bitsPerSample) {
    const int samplesPerByte = 8 / bitsPerSample;
    const unsigned mask = (1u << bitsPerSample) - 1u;
    unsigned reversed = 0;
    for (int i = 0; i < samplesPerByte; ++i) {
        // With 2 bits per sample, 0xE4 holds the samples 0, 1, 2 and 3 from the low bits up;
        // placing sample i at slot 3 - i gives 0x1B.
        const unsigned sample = (static_cast<unsigned>(value) >> (i * bitsPerSample)) & mask;
        reversed |= sample << ((samplesPerByte - 1 - i) * bitsPerSample);
    }
    return static_cast<uint8_t>(reversed);
}
} // namespace

void SwapPackedSamples(uint8_t* bytes, uint64_t byteCount, int bitsPerSample, bool invert) {
    if (bitsPerSample != 1 && bitsPerSample != 2 && bitsPerSample != 4) {
        return;
    }
    uint8_t table[256];
    for (int value = 0; value < 256; ++value) {
        const uint8_t reversed = ReverseSamples(static_cast<uint8_t>(value), bitsPerSample);
        table[value] = invert ? static_cast<uint8_t>(~reversed) : reversed;
    }
    for (uint64_t i = 0; i < byteCount; ++i) {
        bytes[i] = table[bytes[i]];
    }
}
