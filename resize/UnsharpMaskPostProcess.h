#pragma once

#include "imagelib/IxaRect.h"
#include "imagelib/PixelFormat.h"
#include "resize/RowPath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ImageAccessorBase;
class RowThreads;

// The last stage of every resize method: receives each finished destination row in order as
// 16-bit channels and writes it to the destination, sharpened with an unsharp mask over a ring
// of the last 2r + 1 rows when enabled, with fixed-pattern noise added when asked. A sharpened
// row is computed in runs of columns on every core before it is written.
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
    // Pixels of the runs of columns a sharpened row is computed in, after Prepare.
    int GetColumnRunPixels() const { return runPixels_; }
    // Chooses how the sums run; false, changing nothing, for a path this machine cannot run.
    bool SetRowPath(RowPath path);

private:
    // What one thread needs for a run of columns: the kernel sums of every sample, and the
    // extremes over the centre rows column by column.
    struct RunScratch {
        std::unique_ptr<int32_t[]> sums;
        std::unique_ptr<int64_t[]> wideSums;
        std::unique_ptr<int32_t[]> columnLows;
        std::unique_ptr<int32_t[]> columnHighs;
    };

    bool PrepareRing(const IxaRect& rect);
    bool PrepareRuns(const IxaRect& rect);
    void PushRow(const uint16_t* pixels, int width);
    // The ring's rows of the output row whose centre is the row received `back` rows ago.
    void GatherLines(int back, const uint16_t** lines) const;
    void ComputeOutputRow(int back, int width);
    void ComputeRun(const uint16_t* const* lines, int firstPixel, int pixels, RunScratch& scratch);
    void WriteOutputRow(int y, int width, const uint16_t* row);

    double radius_ = 0.0;
    double intensity_ = 0.0;
    double noise_ = 0.0;
    int32_t noiseAmplitude_ = 0;
    IxaRect rect_;
    int32_t r_ = 0;
    int32_t size_ = 0;
    // Row k of the rows received so far lies in ring slot k mod size; the slots carry r pixels
    // of margin on each side.
    std::unique_ptr<uint16_t[]> ring_;
    std::unique_ptr<uint16_t[]> outputRow_;
    int64_t rowsReceived_ = 0;
    bool enabled_ = false;
    int32_t channels_ = 0;
    int32_t bitsPerChannel_ = 0;
    size_t rowSamples_ = 0; // of a ring slot, margins included
    int32_t lastRow_ = kNoRowYet;
    int32_t firstRow_ = 0;
    std::unique_ptr<int32_t[]> kernel_;
    std::unique_ptr<uint16_t[]> scratch_;
    size_t scratchSamples_ = 0;
    // Every partial sum of a pixel fits 32 bits.
    bool sumsFit32Bits_ = true;
    RowPath rowPath_;
    int runPixels_ = 0;
    std::unique_ptr<RowThreads> threads_;
    std::vector<RunScratch> runScratch_; // one per thread
    std::vector<const uint16_t*> lines_; // the rows of the output row being computed
    ImageAccessorBase& destination_;

    static constexpr int32_t kNoRowYet = -123456;
};

// Process-wide table of pseudo-random offsets in -4000..4000, built on first use and shared by
// the unsharp-mask stage and the methods that add noise themselves.
constexpr int kNoiseTableSize = 32768;
constexpr int kNoiseTableMask = 32767;
const int32_t* GetNoiseTable();
