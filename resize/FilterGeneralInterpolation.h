#pragma once

#include "resize/Filter.h"

#include <atomic>
#include <cstdint>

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
    void Apply(ImageAccessorBase& source, const IxaRectF& sourceRect,
               ImageAccessorBase& destination, const IxaRect& destRect, FilterDoc* document,
               ResizeBase& job, bool useCache, uint32_t cacheKey) override;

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
    // Progress counters are read by the GUI thread while the job's thread updates them.
    std::atomic<uint64_t> m_pixelsDone{0};
    std::atomic<uint64_t> m_pixelsTotal{1};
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
