#pragma once

#include "resize/VeltraneArithmetic.h"

#include <cstdint>

// The local measures of the Veltrane core: how strongly each source pixel lies on an edge, and
// the minimum/maximum envelope of its 5 × 5 neighbourhood that bounds the sharpened result.
class VeltraneEdgeMeasure {
public:
    static constexpr int kEnvelopeRadius = 2;
    static constexpr int kEnvelopeSize = 2 * kEnvelopeRadius + 1;

    // Weights from the parameter block's gradient weight, laplacian weight and sensitivity.
    VeltraneEdgeMeasure(float gradientWeight, float laplacianWeight, float sensitivity);

    // Edge row r for columns 1..width-2 of the source window (rows r-1..r+1 are read).
    void ComputeEdgeRow(const PixelPlane& source, int64_t r, int channels, uint32_t* edgeRow) const;
    // Envelope row r for columns 2..width-3 of the sampling window (rows r-2..r+2 are read).
    void ComputeEnvelopeRow(const PixelPlane& sampling, int64_t r, int channels,
                            uint32_t* minimumRow, uint32_t* maximumRow) const;

    int64_t GradientWeight14() const { return gradient_; }
    int64_t GradientDiagonalWeight14() const { return gradientDiagonal_; }
    int64_t LaplacianWeight14() const { return laplacian_; }
    int64_t LaplacianDiagonalWeight14() const { return laplacianDiagonal_; }
    int64_t Sensitivity14() const { return sensitivity_; }
    // Weight of the neighbour at (dx, dy), both in -2..2.
    int64_t EnvelopeWeight14(int dx, int dy) const {
        return envelope_[dy + kEnvelopeRadius][dx + kEnvelopeRadius];
    }

private:
    int64_t gradient_;
    int64_t gradientDiagonal_;
    int64_t laplacian_;
    int64_t laplacianDiagonal_;
    int64_t sensitivity_;
    int64_t envelope_[kEnvelopeSize][kEnvelopeSize];
};
