#pragma once

#include "resize/Filter.h"
#include "resize/RowPath.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The engine of the classic kernels: a separable kernel applied as a taps x taps weight grid, in
// 16.16 fixed-point positions and 13-bit integer weights, on rows of 16-bit channels. A kernel
// class supplies its kernel function, its taps and its names.
class FilterGeneralInterpolation : public Filter {
public:
    FilterGeneralInterpolation();
    FilterGeneralInterpolation(const FilterGeneralInterpolation&) = delete;
    FilterGeneralInterpolation& operator=(const FilterGeneralInterpolation&) = delete;
    ~FilterGeneralInterpolation() override;

    float GetProgress() const override;
    uint64_t GetRowMemoryBytes(int sourceWidth, int destinationWidth, int channels) const override;
    // Resamples and lets the job judge the result by the rows written.
    void Apply(ImageAccessorBase& source, const IxaRectF& sourceRect,
               ImageAccessorBase& destination, const IxaRect& destRect, FilterDoc* document,
               ResizeBase& job, bool useCache, uint32_t cacheKey) override;

    enum class Result {
        Completed,       // every destination row was written
        NothingToResize, // an empty destination rectangle; nothing was written
        Cancelled,       // the job was cancelled; the rows before it were written
        Failed // the kernel, the channels or the rectangles do not fit, or memory or source
               // lines ran out; the rows before it were written
    };
    // What Apply does, saying how the run ended.
    Result Resample(ImageAccessorBase& source, const IxaRectF& sourceRect,
                    ImageAccessorBase& destination, const IxaRect& destRect, ResizeBase& job,
                    bool useCache, uint32_t cacheKey);

    // The ways a destination row is computed; every one gives the same bits.
    using RowPath = ::RowPath;
    // The paths this machine can run, the fastest last; a new object takes the fastest.
    static std::vector<RowPath> AvailableRowPaths() { return ::AvailableRowPaths(); }
    // False, changing nothing, for a path this machine cannot run.
    bool SetRowPath(RowPath path);

    // The weight at a signed distance in source pixels from a source pixel centre.
    virtual double Kernel(double x) const = 0;
    virtual int GetTaps() const = 0; // per axis, at most kMaxTaps

    static constexpr int kMaxTaps = 6;
    static constexpr int kMaxChannels = 10;

    class SourceCache;

protected:
    // The settings every classic kernel has: the unsharp-masking switch, intensity and radius,
    // and the presets with and without unsharp masking. Each class passes its own table.
    void DefineClassicSettings(std::vector<FilterSettingInfo>& classTable);

private:
    class ResampleRun;

    // The process's one window of source lines, shared by every kernel object.
    std::shared_ptr<SourceCache> sourceCache_;
    RowPath rowPath_;
    // Progress counters are read by the GUI thread while the job's thread updates them.
    std::atomic<uint64_t> pixelsDone_{0};
    std::atomic<uint64_t> pixelsTotal_{1};
};

// What the nine kernel classes share: each keeps its own descriptor table and makes objects of
// its own class.
template <class KernelClass> class ClassicKernelFilter : public FilterGeneralInterpolation {
public:
    void DefineSettings() override {
        static std::vector<FilterSettingInfo> classTable;
        DefineClassicSettings(classTable);
    }
    std::unique_ptr<Filter> NewInstance() const override { return std::make_unique<KernelClass>(); }
};
