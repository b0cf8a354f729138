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

    void SetRadius(double radius) { m_radius = radius; }
    void SetIntensity(double intensity) { m_intensity = intensity; }
    void SetNoise(double noise) { m_noise = noise; }
    // Computes the kernel and the ring for the destination rectangle and its 16-bit format.
    void Prepare(const IxaRect& rect, PixelFormat format);
    // Rows arrive in increasing order from the rectangle's first row to its last.
    void ProcessRow(int row, int width, const uint16_t* pixels);
    void Free(); // releases the ring and the kernel

    bool IsEnabled() const { return m_enabled; }
    int GetKernelRadius() const { return m_r; }
    const int32_t* GetKernel() const { return m_kernel.get(); } // size x size, row-major

private:
    void PushRow(const uint16_t* pixels, int width);
    void RotateRing();
    void ComputeOutputRow(int width);
    void WriteOutputRow(int y, int width, const uint16_t* row);

    double m_radius = 0.0;
    double m_intensity = 0.0;
    double m_noise = 0.0;
    int32_t m_noiseAmplitude = 0;
    IxaRect m_rect;
    int32_t m_r = 0;
    int32_t m_size = 0;
    std::unique_ptr<uint8_t[]> m_ringBlock; // size + 1 row pointers, then size + 1 rows
    uint16_t** m_ring = nullptr;            // the last row is the output row
    bool m_enabled = false;
    int32_t m_bytesPerPixel = 0;
    int32_t m_channels = 0;
    int32_t m_bitsPerChannel = 0;
    size_t m_rowBytes = 0;
    int32_t m_lastRow = kNoRowYet;
    int32_t m_firstRow = 0;
    int32_t m_weightBits = 12;
    std::unique_ptr<int32_t[]> m_kernel;
    std::unique_ptr<uint16_t[]> m_scratch;
    // Per output row: the kernel sums of every sample, and the extremes over the centre rows.
    bool m_sumsFit32Bits = true;
    std::vector<int32_t> m_sums;
    std::vector<int64_t> m_wideSums;
    std::vector<int32_t> m_columnLows;
    std::vector<int32_t> m_columnHighs;
    size_t m_scratchSamples = 0;
    ImageAccessorBase& m_destination;

    static constexpr int32_t kNoRowYet = -123456;
};

// Process-wide table of pseudo-random offsets in -4000..4000, built on first use and shared by
// the unsharp-mask stage and the methods that add noise themselves.
constexpr int kNoiseTableSize = 32768;
constexpr int kNoiseTableMask = 32767;
const int32_t* GetNoiseTable();
