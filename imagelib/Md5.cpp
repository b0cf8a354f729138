/*
 * Computes the MD5 digest of a byte range in one pass, with no state kept between calls. Md5Digest
 * feeds each whole 64-byte block of the input to ProcessBlock, then builds one or two padded tail
 * blocks in a local buffer and feeds those too, all into a four-word state that starts from
 * kInitialState. Md5UpperHex turns the 16 resulting bytes into text.
 */
#include "imagelib/Md5.h"

#include "imagelib/BitRotation.h"

#include <cstring>

namespace {
constexpr size_t kBlockBytes = 64;
constexpr size_t kLengthFieldBytes = 8;
constexpr uint8_t kFirstPadByte = 0x80;

// The per-step left rotations of the four rounds.
constexpr uint32_t kShifts[4][4] = {
    {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// floor(abs(sin(i + 1)) * 2^32), fixed by the algorithm.
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// Mixes one 64-byte block into the four-word state; the caller must supply a full 64 bytes.
void ProcessBlock(uint32_t state[4], const uint8_t* block) {
    uint32_t words[16];
    // Each of the 16 message words is read little-endian, so the digest does not depend on the
    // host's byte order.
    for (size_t i = 0; i < 16; ++i) {
        words[i] = uint32_t{block[4 * i]} | uint32_t{block[4 * i + 1]} << 8 |
                   uint32_t{block[4 * i + 2]} << 16 | uint32_t{block[4 * i + 3]} << 24;
    }
    uint32_t a = state[0];
    uint32_t b = state[1];
    uint32_t c = state[2];
    uint32_t d = state[3];
    for (uint32_t step = 0; step < 64; ++step) {
        const uint32_t round = step / 16;
        uint32_t mixed = 0;
        uint32_t word = 0;
        // Each round of 16 steps has its own mixing function and its own order of message words;
        // for example, step 17 in round 1 takes word (5 * 17 + 1) % 16 = 6.
        if (round == 0) {
            mixed = (b & c) | (~b & d);
            word = step;
        } else if (round == 1) {
            mixed = (d & b) | (~d & c);
            word = (5 * step + 1) % 16;
        } else if (round == 2) {
            mixed = b ^ c ^ d;
            word = (3 * step + 5) % 16;
        } else {
            mixed = c ^ (b | ~d);
            word = (7 * step) % 16;
        }
        const uint32_t sum = a + mixed + kSines[step] + words[word];
        // The four registers rotate one place per step, and only b takes the new rotated sum.
        a = d;
        d = c;
        c = b;
        b = b + RotateLeft32(sum, kShifts[round][step % 4]);
    }
    // The block's result is added to the state it started from, not stored over it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}
} // namespace

std::array<uint8_t, 16> Md5Digest(const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t state[4] = {kInitialState[0], kInitialState[1], kInitialState[2], kInitialState[3]};
    size_t at = 0;
    // Since at never passes length, the subtraction cannot wrap, and an input of fewer than 64
    // bytes skips this loop.
    for (; length - at >= kBlockBytes; at += kBlockBytes) {
        ProcessBlock(state, bytes + at);
    }
    // The rest, the pad byte, zeros and the length in bits fill one or two last blocks.
    uint8_t tail[2 * kBlockBytes] = {};
    const size_t rest = length - at;
    // The guard keeps memcpy from being handed the input pointer when there are no bytes left, as
    // with an empty input.
    if (rest > 0) {
        std::memcpy(tail, bytes + at, rest);
    }
    tail[rest] = kFirstPadByte;
    // The pad byte and the 8-byte length must follow the rest: a rest of 55 bytes needs 55 + 1 + 8
    // = 64 and fits one block, while 56 spills into a second.
    const size_t tailBytes =
        rest + 1 + kLengthFieldBytes <= kBlockBytes ? kBlockBytes : 2 * kBlockBytes;
    // The bit count is taken modulo 2^64 and stored little-endian in the last 8 bytes of the tail.
    const uint64_t bits = static_cast<uint64_t>(length) * 8;
    for (size_t i = 0; i < kLengthFieldBytes; ++i) {
        tail[tailBytes - kLengthFieldBytes + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    for (size_t block = 0; block < tailBytes; block += kBlockBytes) {
        ProcessBlock(state, tail + block);
    }
    std::array<uint8_t, 16> digest{};
    for (size_t i = 0; i < 16; ++i) {
        // Each state word gives four digest bytes, lowest byte first.
        digest[i] = static_cast<uint8_t>(state[i / 4] >> (8 * (i % 4)));
    }
    return digest;
}

// Each byte becomes two digits, high nibble first, so the result is always 32 characters long.
std::string Md5UpperHex(const void* data, size_t length) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const uint8_t byte : Md5Digest(data, length)) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}
