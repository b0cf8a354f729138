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
// of the last 2r + 1 rows when enabled, with fixed-pattern noise added when asked. Sharpened
// rows are computed in runs of columns on every core; a method that knows its next rows early
// hands them to SharpenAhead, so that the rows they complete are computed together and
// ProcessRow only writes them.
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
    // The rows ProcessRow will receive next, from row `row` on, `count` rows `stride` samples
    // apart: keeps them and sharpens the rows they complete ahead of time. The rows written, and
    // when, stay those of ProcessRow alone; rows beyond GetRowsAhead are left to ProcessRow.
    void SharpenAhead(int row, int count, int width, const uint16_t* rows, size_t stride);
    void Free(); // releases the ring and the kernel
    // Bytes Prepare and the rows it is given take at most for rows of `width` pixels of
    // `channels` channels, on every thread; 0 when radius or intensity leave the rows as they are.
    static uint64_t RowMemoryBytes(double radius, double intensity, int width, int channels);

    bool IsEnabled() const { return enabled_; }
    int GetKernelRadius() const { return r_; }
    const int32_t* GetKernel() const { return kernel_.get(); } // size x size, row-major
    // Pixels of the runs of columns a sharpened row is computed in, after Prepare.
    int GetColumnRunPixels() const { return runPixels_; }
    // Rows SharpenAhead takes at once, after Prepare: fewer for very wide rows.
    int GetRowsAhead() const { return rowsAhead_; }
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
    // The ring's rows of the output row centred on received row `centre` (counted from 0) when
    // rows up to `last` are known: rows outside 0 .. last repeat the nearest of them.
    void GatherLines(int64_t centre, int64_t last, const uint16_t** lines) const;
    // Output rows centred on `first` .. `first + count - 1`, `stride` samples apart from `out`.
    void SharpenRows(int64_t first, int count, int64_t last, int width, uint16_t* out,
                     size_t stride);
    // The row SharpenAhead computed for an output centred on `centre`, or none.
    const uint16_t* RowSharpenedAhead(int64_t centre, int width) const;
    void ComputeRun(const uint16_t* const* lines, int firstPixel, int pixels, uint16_t* out,
                    RunScratch& scratch);
    void WriteOutputRow(int y, int width, const uint16_t* row);

    double radius_ = 0.0;
    double intensity_ = 0.0;
    double noise_ = 0.0;
    int32_t noiseAmplitude_ = 0;
    IxaRect rect_;
    int32_t r_ = 0;
    int32_t size_ = 0;
    // Row k of the rows received so far lies in ring slot k mod (size + rows ahead); the slots
    // carry r pixels of margin on each side.
    std::unique_ptr<uint16_t[]> ring_;
    int64_t ringRows_ = 0;
    std::unique_ptr<uint16_t[]> outputRow_;
    int64_t rowsReceived_ = 0;
    int64_t rowsStored_ = 0; // received, and handed to SharpenAhead
    int rowsAhead_ = 0;
    // Output rows SharpenAhead computed: those centred on aheadFirst_ onward.
    std::unique_ptr<uint16_t[]> aheadOutputs_;
    int64_t aheadFirst_ = 0;
    int aheadCount_ = 0;
    int aheadWidth_ = 0;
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
    std::vector<const uint16_t*> lines_; // the rows of the output rows being computed
    ImageAccessorBase& destination_;

    static constexpr int32_t kNoRowYet = -123456;
};

// Process-wide table of pseudo-random offsets in -4000..4000, built on first use and shared by
// the unsharp-mask stage and the methods that add noise themselves.
constexpr int kNoiseTableSize = 32768;
constexpr int kNoiseTableMask = 32767;
const int32_t* GetNoiseTable();
