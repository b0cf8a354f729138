/*
 * Reads and writes unsigned integers of 2, 3, 4, 6 or 8 bytes at any alignment. Each wider helper
 * builds on the narrower ones: a 6-byte load joins a 4-byte load and a 2-byte load at offset 4,
 * leaving the top 16 bits zero.
 */
#pragma once

#include <cstdint>

// Pixel values are stored little-endian whatever the host's byte order, because the codecs
// write these bytes to files as they are.

inline uint32_t LoadLE16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

inline uint32_t LoadLE24(const uint8_t* p) {
    return LoadLE16(p) | (static_cast<uint32_t>(p[2]) << 16);
}

inline uint32_t LoadLE32(const uint8_t* p) {
    return LoadLE24(p) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t LoadLE48(const uint8_t* p) {
    return static_cast<uint64_t>(LoadLE32(p)) | (static_cast<uint64_t>(LoadLE16(p + 4)) << 32);
}

inline uint64_t LoadLE64(const uint8_t* p) {
    return static_cast<uint64_t>(LoadLE32(p)) | (static_cast<uint64_t>(LoadLE32(p + 4)) << 32);
}

// Stores keep only the low bytes of v; StoreLE24 with 0x12345678 writes 78 56 34 and drops 0x12.
inline void StoreLE16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void StoreLE24(uint8_t* p, uint32_t v) {
    StoreLE16(p, v);
    p[2] = static_cast<uint8_t>(v >> 16);
}

inline void StoreLE32(uint8_t* p, uint32_t v) {
    StoreLE24(p, v);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline void StoreLE48(uint8_t* p, uint64_t v) {
    StoreLE32(p, static_cast<uint32_t>(v));
    StoreLE16(p + 4, static_cast<uint32_t>(v >> 32));
}

inline void StoreLE64(uint8_t* p, uint64_t v) {
    StoreLE32(p, static_cast<uint32_t>(v));
    StoreLE32(p + 4, static_cast<uint32_t>(v >> 32));
}
