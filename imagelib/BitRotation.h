#pragma once

#include <cstdint>

// 32-bit rotations; a count of 0 (or 32) returns the value unchanged instead of shifting by 32.
inline uint32_t RotateLeft32(uint32_t value, unsigned count) {
    count &= 31;
    return count == 0 ? value : (value << count) | (value >> (32 - count));
}

inline uint32_t RotateRight32(uint32_t value, unsigned count) {
    count &= 31;
    return count == 0 ? value : (value >> count) | (value << (32 - count));
}
