#pragma once

#include "imagelib/IxaRect.h"
#include "imagelib/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ImageAccessorBase;

// The last stage of every resize method: receives each finished destination row in order as
// 16-bit channels and writes it to the destination, sharpened with an unsharp mask over a ring
// of the last 2r + 1 rows when enabled, with fixed-pattern noise added when asked.
class UnsharpMaskPostProcess {
public:
    explicit UnsharpMaskPostProcess(ImageAccessorBase& destination);
    virtual ~UnsharpMaskPostProcess();

    void SetRadius(double radius) { radius_ = radius; }
    void SetIntensity(double intensity) { intensity_ = intensity; }
    void SetNoise(double noise) { noise_ = noise; }
    // Computes the kernel and the ring for the destination rectangle and its 16-bit format.
    void Prepare(const IxaRect& rect, PixelFormat format);
    // Rows arrive in increasing order from the rectangle's first row to its last.
    void ProcessRow(int row, int width, const uint16_t* pixels);
    void Free(); // releases the ring and the kernel

    bool IsEnabled() const { return enabled_; }
    int GetKernelRadius() const { return r_; }
    const int32_t* GetKernel() const { return kernel_.get(); } // size x size, row-major

private:
    void PushRow(const uint16_t* pixels, int width);
    void RotateRing();
    void ComputeOutputRow(int width);
    void WriteOutputRow(int y, int width, const uint16_t* row);

    double radius_ = 0.0;
    double intensity_ = 0.0;
    double noise_ = 0.0;
    int32_t noiseAmplitude_ = 0;
    IxaRect rect_;
    int32_t r_ = 0;
    int32_t size_ = 0;
    std::unique_ptr<uint8_t[]> ringBlock_; // size + 1 row pointers, then size + 1 rows
    uint16_t** ring_ = nullptr;            // the last row is the output row
    bool enabled_ = false;
    int32_t channels_ = 0;
    int32_t bitsPerChannel_ = 0;
    size_t rowBytes_ = 0;
    int32_t lastRow_ = kNoRowYet;
    int32_t firstRow_ = 0;
    int32_t weightBits_ = 12;
    std::unique_ptr<int32_t[]> kernel_;
    std::unique_ptr<uint16_t[]> scratch_;
    // Per output row: the kernel sums of every sample, and the extremes over the centre rows.
    bool sumsFit32Bits_ = true;
    std::vector<int32_t> sums_;
    std::vector<int64_t> wideSums_;
    std::vector<int32_t> columnLows_;
    std::vector<int32_t> columnHighs_;
    size_t scratchSamples_ = 0;
    ImageAccessorBase& destination_;

    static constexpr int32_t kNoRowYet = -123456;
};

// Process-wide table of pseudo-random offsets in -4000..4000, built on first use and shared by
// the unsharp-mask stage and the methods that add noise themselves.
constexpr int kNoiseTableSize = 32768;
constexpr int kNoiseTableMask = 32767;
const int32_t* GetNoiseTable();
