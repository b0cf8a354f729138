#pragma once

#include <cstdint>
#include <vector>

// Numbers stored most significant byte first, as Photoshop resources and the segments of an XMP
// extension hold them.
inline uint32_t ReadBigEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
           uint32_t{bytes[3]};
}

// Appends the lowest `count` bytes of the value, the most significant first.
inline void AppendBigEndian(std::vector<uint8_t>& bytes, uint32_t value, int count) {
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}
