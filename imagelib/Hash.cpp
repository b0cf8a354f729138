/*
 * Computes a 32-bit hash of a byte block, mixing it as little-endian four-byte words and then the
 * remaining bytes one at a time, and folds such hashes into a running key.
 */
#include "imagelib/Hash.h"

#include "imagelib/BitRotation.h"

#include <cstring>

namespace {
constexpr uint32_t kAccumulateRotation = 11;
constexpr uint32_t kAccumulateOffset = 666;
} // namespace

uint32_t HashBytes(const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The length seeds the hash, so an empty block mixes nothing and returns 0.
    uint32_t hash = static_cast<uint32_t>(length);
    uint32_t sum = 0;
    auto mix = [&hash, &sum](uint32_t value) {
        hash ^= value - sum;
        // The rotation count comes from the hash itself, masked to 0..31.
        hash = RotateLeft32(hash, (hash - 13) & 31);
        sum += value;
    };
    size_t position = 0;
    for (; length - position >= 4; position += 4) {
        uint8_t word[4];
        // memcpy avoids an unaligned word read, and assembling the bytes low-first gives the same
        // word on any byte order.
        std::memcpy(word, bytes + position, 4);
        mix(uint32_t{word[0]} | uint32_t{word[1]} << 8 | uint32_t{word[2]} << 16 |
            uint32_t{word[3]} << 24);
    }
    // The last 0 to 3 bytes are mixed singly, each as a value 0..255.
    for (; position < length; ++position) {
        mix(bytes[position]);
    }
    return hash;
}

uint32_t HashAccumulate(uint32_t key, const void* data, size_t length) {
    return RotateLeft32(key ^ HashBytes(data, length), kAccumulateRotation) + kAccumulateOffset;
}
