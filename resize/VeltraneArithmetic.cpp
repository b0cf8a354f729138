/*
 * Implements the per-pixel channel arithmetic declared in the header. It provides a separable
 * fixed-point convolution, unrolled for 4 and 6 taps with a general loop for other cases, a linear
 * blend steered by an edge channel, and a fade-curve steepening of a value inside its min/max
 * envelope. Each operation works channel by channel on the 8-bit lanes of a 32-bit word and fills
 * only the first `channels` lanes of its result; the higher lanes stay zero.
 */
#include "resize/VeltraneArithmetic.h"

#include <algorithm>

namespace {

constexpr int32_t kChannelMax = 255;
constexpr int32_t kBlendShift8 = 8;
constexpr int32_t kBlendOne8 = 1 << kBlendShift8;
// Steepening strength g = (64e + 0.1) × (64e + 2.0) in 14-bit fixed point.
constexpr int32_t kEdgeScale = 64;
// 1638 is about 0.1 and 2 × 16384 is 2.0 in 14-bit units, while 64 × e reaches 16320 at e = 255,
// just under 1.0. So e = 0 gives g = 3276 (about 0.2), and e = 255 gives g of about 53803 (about
// 3.28).
constexpr int32_t kSteepenBase14 = 1638;
constexpr int32_t kSteepenOffset14 = 2 * kFixedOne14;

// For f in 0..16384 the index runs from 0 to 2^phaseShift, so f = 16384 reads index 2^phaseShift.
int32_t FadeAt(const int32_t* fade, int32_t f, int phaseShift) {
    return fade[f >> (kFixedShift14 - phaseShift)];
}

} // namespace

namespace {

// Convolve for a fixed number of taps: the grid of weights is formed once, and all four bytes of
// each pixel word are summed side by side; each byte's sum is the same whatever the others hold,
// and only the image's channels are kept.
template <int Taps>
uint32_t ConvolveFixed(const PixelPlane& plane, int64_t cx, int64_t cy, const int32_t* kx,
                       const int32_t* ky, int channels) {
    constexpr int kLanes = 4;
    int32_t sums[kLanes] = {0, 0, 0, 0};
    for (int r = 0; r < Taps; ++r) {
        const uint32_t* row = plane.pixels + (cy + r) * plane.width + cx;
        for (int k = 0; k < Taps; ++k) {
            // The product of two 14-bit weights is brought back to 14 bits; the right shift floors
            // negative products from kernel lobes rather than rounding them.
            const int32_t weight = (kx[k] * ky[r]) >> kFixedShift14;
            const uint32_t pixel = row[k];
            for (int c = 0; c < kLanes; ++c) {
                // All four lanes are summed even when the image has fewer channels; the unused
                // sums are dropped below.
                sums[c] += weight * ChannelOf(pixel, c);
            }
        }
    }
    uint32_t result = 0;
    for (int c = 0; c < channels; ++c) {
        // Clamping before the shift keeps each channel in 0..255. A sum of exactly 255 × 16384
        // plus the half clamps back to 255, and a sum pulled negative by the lobes gives 0.
        const int32_t rounded = std::clamp(sums[c] + kFixedHalf14, 0, kChannelMax * kFixedOne14);
        result |= ChannelBits(rounded >> kFixedShift14, c);
    }
    return result;
}

} // namespace

uint32_t Convolve(const PixelPlane& plane, int64_t cx, int64_t cy, const int32_t* kx,
                  const int32_t* ky, int taps, int channels) {
    // Channel counts outside 1..4 and tap counts other than 4 and 6 take the general loop below.
    if (channels >= 1 && channels <= kMaxChannels) {
        if (taps == 4) {
            return ConvolveFixed<4>(plane, cx, cy, kx, ky, channels);
        }
        if (taps == 6) {
            return ConvolveFixed<6>(plane, cx, cy, kx, ky, channels);
        }
    }
    int32_t sums[kMaxChannels] = {0, 0, 0, 0};
    for (int r = 0; r < taps; ++r) {
        for (int k = 0; k < taps; ++k) {
            const int32_t weight = (kx[k] * ky[r]) >> kFixedShift14;
            const uint32_t pixel = plane.At(cx + k, cy + r);
            for (int c = 0; c < channels; ++c) {
                sums[c] += weight * ChannelOf(pixel, c);
            }
        }
    }
    uint32_t result = 0;
    for (int c = 0; c < channels; ++c) {
        const int32_t rounded = std::clamp(sums[c] + kFixedHalf14, 0, kChannelMax * kFixedOne14);
        result |= ChannelBits(rounded >> kFixedShift14, c);
    }
    return result;
}

uint32_t Blend(uint32_t a, uint32_t b, uint32_t t, int channels) {
    uint32_t result = 0;
    for (int c = 0; c < channels; ++c) {
        const int32_t ac = ChannelOf(a, c);
        const int32_t mixed =
            ((ChannelOf(b, c) - ac) * ChannelOf(t, c) + ac * kBlendOne8) >> kBlendShift8;
        result |= ChannelBits(mixed, c);
    }
    return result;
}

uint32_t SteepenInRange(uint32_t v, uint32_t lo, uint32_t hi, uint32_t e, const int32_t* fade,
                        int phaseShift, int channels) {
    uint32_t result = 0;
    for (int c = 0; c < channels; ++c) {
        const int32_t d = ChannelOf(v, c);
        int32_t low = ChannelOf(lo, c);
        int32_t high = ChannelOf(hi, c);
        // A crossed envelope collapses to its midpoint, which then takes the low == high
        // pass-through below.
        if (low > high) {
            low = high = (low + high) >> 1;
        }
        if (d < low || d > high || low == high) {
            result |= ChannelBits(d, c);
            continue;
        }
        const int32_t range = high - low;
        // f is d's place in low..high as a 14-bit fraction. For example, low 50, high 150 and d 75
        // give 4096, which is 0.25.
        int32_t f = ((d - low) << kFixedShift14) / range;
        const int32_t edge = kEdgeScale * ChannelOf(e, c);
        int32_t g = ((edge + kSteepenBase14) * (edge + kSteepenOffset14)) >> kFixedShift14;
        if (g > kFixedOne14) {
            // Each whole unit of g above 1.0 becomes one full pass through the fade curve, leaving
            // a remainder in 1..16384 for the partial mix. For e = 255, g of about 53803 gives 3
            // passes and a remaining g of 4651.
            const int32_t passes =
                static_cast<int32_t>(static_cast<uint32_t>(g - (kFixedOne14 + 1)) >>
                                     kFixedShift14) +
                1;
            g -= kFixedOne14 * passes;
            for (int pass = 0; pass < passes; ++pass) {
                f = FadeAt(fade, f, phaseShift);
            }
        }
        const int32_t curved = (((FadeAt(fade, f, phaseShift) - f) * g) >> kFixedShift14) + f;
        // The curved fraction is mapped back into low..high; the clamp guards against fade values
        // outside 0..16384.
        const int32_t value = low + ((curved * range) >> kFixedShift14);
        result |= ChannelBits(std::clamp(value, 0, kChannelMax), c);
    }
    return result;
}
