#pragma once

#include <cstdint>

// Shared arithmetic of the Veltrane core: the rounding rules of its set-up, access to the
// channels of a pixel word, and the per-pixel operations on 8-bit channels with 14-bit weights.

constexpr int kFixedShift14 = 14;
constexpr int32_t kFixedOne14 = 1 << kFixedShift14;
constexpr int32_t kFixedHalf14 = kFixedOne14 / 2;
constexpr int kMaxChannels = 4;

// round(v): half away from zero, then truncation toward zero.
inline int64_t RoundHalfAway(double value) {
    return static_cast<int64_t>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

// floor(v) of the core: the truncation, minus 1 for every negative v (also for whole numbers).
inline int64_t FloorByTruncation(double value) {
    const int64_t truncated = static_cast<int64_t>(value);
    return value < 0.0 ? truncated - 1 : truncated;
}

inline int32_t ChannelOf(uint32_t pixel, int channel) {
    return static_cast<int32_t>((pixel >> (8 * channel)) & 0xffu);
}

inline uint32_t ChannelBits(int32_t value, int channel) {
    return static_cast<uint32_t>(value & 0xff) << (8 * channel);
}

// A row-major buffer of pixel words.
struct PixelPlane {
    const uint32_t* pixels;
    int64_t width;

    uint32_t At(int64_t x, int64_t y) const { return pixels[y * width + x]; }
};

// Separable weighted sum of taps × taps pixels starting at (cx, cy), weights 16384 = 1.0,
// rounded and clamped to 0..255 per channel.
uint32_t Convolve(const PixelPlane& plane, int64_t cx, int64_t cy, const int32_t* kx,
                  const int32_t* ky, int taps, int channels);

// Mixes a towards b by t/256 per channel (t is the channel of the edge measure).
uint32_t Blend(uint32_t a, uint32_t b, uint32_t t, int channels);

// Pushes each channel of v away from the middle of its envelope lo..hi along the fade curve,
// the harder the stronger the edge measure e.
uint32_t SteepenInRange(uint32_t v, uint32_t lo, uint32_t hi, uint32_t e, const int32_t* fade,
                        int phaseShift, int channels);
