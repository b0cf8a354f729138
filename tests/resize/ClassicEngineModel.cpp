/*
 * Computes reference resampled pixels directly: 16.16 fixed-point positions from the source
 * rectangle, per-axis kernel weights normalised to 1, and integer pair weights scaled by 8192.
 * Each output sums taps by taps edge-clamped samples, then shifts and clamps to 16 bits.
 */
#include "ClassicEngineModel.h"

#include <algorithm>
#include <cmath>

// Clamping repeats border pixels for taps past an edge. Samples are stored row by row with
// channels interleaved.
int64_t ClassicModelImage::At(int64_t x, int64_t y, int c) const {
    const int64_t column = std::clamp<int64_t>(x, 0, width - 1);
    const int64_t row = std::clamp<int64_t>(y, 0, height - 1);
    return samples[static_cast<size_t>((row * width + column) * channels + c)];
}

namespace {

// Kernel values at the taps o .. o + taps - 1 from a fraction, scaled to sum 1 unless the sum
// is tiny.
std::vector<double> Weights(const std::function<double(double)>& kernel, int taps, int o,
                            double fraction) {
    std::vector<double> weights;
    double sum = 0.0;
    for (int i = 0; i < taps; ++i) {
        weights.push_back(kernel(static_cast<double>(o + i) - fraction));
        sum += weights.back();
    }
    // Below this sum the weights stay as the kernel gave them instead of being divided by a
    // near-zero sum.
    if (sum >= 0.0001) {
        for (double& w : weights)
            w *= 1.0 / sum;
    }
    return weights;
}

} // namespace

std::vector<uint16_t> RunClassicModel(const ClassicModelImage& source, const IxaRectF& sourceRect,
                                      int destinationWidth, int destinationHeight, int taps,
                                      const std::function<double(double)>& kernel) {
    // Offset of the first tap from the sample's column: 0 for 2 taps, -1 for 4, -2 for 6.
    const int o = -((taps - 1) >> 1);
    const auto stepY =
        static_cast<int64_t>(sourceRect.height * 65536.0f / static_cast<float>(destinationHeight));
    const auto stepX =
        static_cast<int64_t>(sourceRect.width * 65536.0f / static_cast<float>(destinationWidth));
    // Enlarging 5 columns to 8 gives stepX 40960 and startX (40960 - 65536) / 2 = -12288. Its
    // shift gives column -1 and its low bits give fraction 53248 / 65536.
    const auto startX = static_cast<int64_t>(std::floor(65536.0f * sourceRect.x) +
                                             static_cast<double>(stepX - 65536) * 0.5);
    const auto startY = static_cast<int64_t>(std::floor(65536.0f * sourceRect.y) +
                                             static_cast<double>(stepY - 65536) * 0.5);
    std::vector<uint16_t> out;
    for (int64_t i = 0; i < destinationHeight; ++i) {
        // The first tap row is o rows above the sample position's row.
        const int64_t posY = startY + o * int64_t{65536} + i * stepY;
        const std::vector<double> wy =
            Weights(kernel, taps, o, static_cast<double>(posY & 0xFFFF) / 65536.0);
        const int64_t firstRow = posY >> 16;
        for (int64_t j = 0; j < destinationWidth; ++j) {
            const int64_t posX = startX + j * stepX;
            const std::vector<double> wx =
                Weights(kernel, taps, o, static_cast<double>(posX & 0xFFFF) / 65536.0);
            const int64_t firstColumn = (posX >> 16) + o;
            for (int c = 0; c < source.channels; ++c) {
                int64_t accumulator = 0;
                for (int r = 0; r < taps; ++r) {
                    for (int k = 0; k < taps; ++k) {
                        // Truncation can leave a pair sum just under 8192: 8191 turns a flat 65535
                        // into 65535 x 8191 >> 13 = 65527.
                        const auto w = static_cast<int32_t>(8192.0 * wy[static_cast<size_t>(r)] *
                                                            wx[static_cast<size_t>(k)]);
                        accumulator += source.At(firstColumn + k, firstRow + r, c) * w;
                    }
                }
                // The shift removes the 8192 scale; negative kernel lobes can push the sum outside
                // 0..65535, hence the clamp.
                out.push_back(
                    static_cast<uint16_t>(std::clamp<int64_t>(accumulator >> 13, 0, 65535)));
            }
        }
    }
    return out;
}
