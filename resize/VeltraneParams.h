#pragma once

#include <atomic>
#include <cstdint>

// Source, sink and parameter block of one run of the Veltrane core. A subclass supplies the
// source rows and takes the destination rows; the core reads the fields and updates start row
// and the progress counters. Pixels travel as 32-bit words with channel c in bits 8c..8c+7.
class VeltraneParams {
public:
    virtual ~VeltraneParams();

    // The block of source pixels that ReadRow addresses: window column 0 is source column x,
    // relative row 0 is source row y.
    virtual void SetRegion(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Fills width pixel words of source row (region y + row) from source column region x;
    // false aborts the run.
    virtual bool ReadRow(int32_t row, uint32_t* pixels) = 0;
    // Takes destination row row (0-based in the destination rectangle) as destination-width
    // pixel words; false aborts the run.
    virtual bool WriteRow(int32_t row, const uint32_t* pixels) = 0;
    // True when the run must stop.
    virtual bool IsAborted();

    int32_t channels = 0;

    float sourceX = 0.0f;
    float sourceY = 0.0f;
    float sourceWidth = 0.0f;
    float sourceHeight = 0.0f;

    int32_t destinationX = 0;
    int32_t destinationY = 0;
    int32_t destinationWidth = 0;
    int32_t destinationHeight = 0;

    // Larger values narrow the neighbourhood of the min/max envelope.
    float sensitivity = 0.22f;
    // Weight of the first-difference terms in the edge measure.
    float gradientWeight = 0.7f;
    // Weight of the second-difference term in the edge measure.
    float laplacianWeight = 0.4f;
    bool antiAliasing = false;
    // Strength of the artificial detail; 0 switches it off.
    int32_t detail = 0;

    // First destination row to compute; on return, the first row not computed.
    int32_t startRow = 0;

    // Progress, read by other threads while the run goes on.
    std::atomic<int64_t> pixelsDone{0};
    std::atomic<int64_t> pixelsTotal{1};
    // Fraction of the rows written, kept by the subclass.
    std::atomic<float> outputProgress{0.0f};
};
