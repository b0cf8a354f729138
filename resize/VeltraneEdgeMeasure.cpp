/*
 * Measures, per channel and per pixel, how strongly a window changes and how far nearby pixels may
 * pull a value. The constructor converts the float weights to fixed-point integers and precomputes
 * a distance-based weight table. ComputeEdgeRow keeps the larger of a weighted gradient and a
 * weighted Laplacian over each 3×3 neighbourhood. ComputeEnvelopeRow finds the lowest and highest
 * values reachable by stepping from the centre toward each neighbour within kEnvelopeRadius. Both
 * fill only interior columns of one row and read the rows around r.
 */
#include "resize/VeltraneEdgeMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Diagonal neighbours count 0.7 times (the single-precision constant, widened).
constexpr double kDiagonalFactor = static_cast<double>(0.7f);
constexpr int64_t kEdgeLimit14 = int64_t{255} * kFixedOne14;
// The centre's factor balances four axial and four diagonal neighbours, so a flat area measures 0.
constexpr int64_t kLaplacianCentreFactor = 4;

// Rounds value × kFixedOne14 with RoundHalfAway, so a weight of 0.5 becomes half of kFixedOne14.
int64_t ToFixed14(float value) {
    return RoundHalfAway(static_cast<double>(kFixedOne14) * static_cast<double>(value));
}

} // namespace

// Diagonal weights are 0.7 of the already rounded axial weights, truncated toward zero.
VeltraneEdgeMeasure::VeltraneEdgeMeasure(float gradientWeight, float laplacianWeight,
                                         float sensitivity)
    : gradient_(ToFixed14(gradientWeight)),
      gradientDiagonal_(static_cast<int64_t>(kDiagonalFactor * static_cast<double>(gradient_))),
      laplacian_(ToFixed14(laplacianWeight)),
      laplacianDiagonal_(static_cast<int64_t>(kDiagonalFactor * static_cast<double>(laplacian_))),
      sensitivity_(ToFixed14(sensitivity)) {
    // Each entry is kFixedOne14 minus distance × sensitivity_, floored at 0. With a sensitivity of
    // 0.5 the centre gets full weight, a neighbour at distance 1 gets half, and one at distance 2
    // gets none.
    for (int dy = -kEnvelopeRadius; dy <= kEnvelopeRadius; ++dy) {
        for (int dx = -kEnvelopeRadius; dx <= kEnvelopeRadius; ++dx) {
            const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            const auto reach = static_cast<int64_t>(distance * static_cast<double>(sensitivity_));
            envelope_[dy + kEnvelopeRadius][dx + kEnvelopeRadius] =
                std::max<int64_t>(0, kFixedOne14 - reach);
        }
    }
}

void VeltraneEdgeMeasure::ComputeEdgeRow(const PixelPlane& source, int64_t r, int channels,
                                         uint32_t* edgeRow) const {
    // The first and last columns are not written and keep their previous contents.
    for (int64_t x = 1; x < source.width - 1; ++x) {
        uint32_t edge = 0;
        for (int c = 0; c < channels; ++c) {
            const int64_t centre = ChannelOf(source.At(x, r), c);
            const int64_t left = ChannelOf(source.At(x - 1, r), c);
            const int64_t right = ChannelOf(source.At(x + 1, r), c);
            const int64_t up = ChannelOf(source.At(x, r - 1), c);
            const int64_t down = ChannelOf(source.At(x, r + 1), c);
            const int64_t upLeft = ChannelOf(source.At(x - 1, r - 1), c);
            const int64_t upRight = ChannelOf(source.At(x + 1, r - 1), c);
            const int64_t downLeft = ChannelOf(source.At(x - 1, r + 1), c);
            const int64_t downRight = ChannelOf(source.At(x + 1, r + 1), c);
            const int64_t gradient =
                gradient_ * (std::llabs(left - right) + std::llabs(up - down)) +
                gradientDiagonal_ *
                    (std::llabs(upRight - downLeft) + std::llabs(upLeft - downRight));
            const int64_t laplacian =
                std::llabs(laplacian_ * (left + right + up + down) +
                           laplacianDiagonal_ * (upLeft + upRight + downLeft + downRight) -
                           kLaplacianCentreFactor * (laplacian_ + laplacianDiagonal_) * centre);
            // A lone pixel of 100 on a 0 background has no gradient but a Laplacian of 400 ×
            // (laplacian_ + laplacianDiagonal_). The cap of 255 × kFixedOne14 bounds it before the
            // shift back to channel steps.
            const int64_t measure = std::min(std::max(gradient, laplacian), kEdgeLimit14);
            edge |= ChannelBits(static_cast<int32_t>(measure >> kFixedShift14), c);
        }
        edgeRow[x] = edge;
    }
}

void VeltraneEdgeMeasure::ComputeEnvelopeRow(const PixelPlane& sampling, int64_t r, int channels,
                                             uint32_t* minimumRow, uint32_t* maximumRow) const {
    // Only columns at least kEnvelopeRadius from each side are written, since every offset in the
    // square must stay inside the row.
    for (int64_t x = kEnvelopeRadius; x < sampling.width - kEnvelopeRadius; ++x) {
        uint32_t minimum = 0;
        uint32_t maximum = 0;
        for (int c = 0; c < channels; ++c) {
            const int64_t centre = ChannelOf(sampling.At(x, r), c);
            int64_t lowest = centre * kFixedOne14;
            int64_t highest = lowest;
            for (int dy = -kEnvelopeRadius; dy <= kEnvelopeRadius; ++dy) {
                for (int dx = -kEnvelopeRadius; dx <= kEnvelopeRadius; ++dx) {
                    const int64_t weight = EnvelopeWeight14(dx, dy);
                    if (weight == 0) {
                        continue;
                    }
                    const int64_t neighbour = ChannelOf(sampling.At(x + dx, r + dy), c);
                    // Full weight puts the candidate on the neighbour itself and half weight at
                    // the midpoint, so centre 10 and neighbour 14 at half weight give 12.
                    const int64_t candidate = centre * kFixedOne14 + (neighbour - centre) * weight;
                    lowest = std::min(lowest, candidate);
                    highest = std::max(highest, candidate);
                }
            }
            // The shift floors the fixed-point bounds, so a midpoint of 10 and 13 (11.5) becomes
            // 11.
            minimum |= ChannelBits(static_cast<int32_t>(lowest >> kFixedShift14), c);
            maximum |= ChannelBits(static_cast<int32_t>(highest >> kFixedShift14), c);
        }
        minimumRow[x] = minimum;
        maximumRow[x] = maximum;
    }
}
