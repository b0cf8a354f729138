#pragma once

#include "imagelib/IxaRect.h"
#include "resize/Filter.h"

#include <atomic>
#include <cstdint>

// The resize method "Veltrane XL", the default method: the Veltrane XL core between two views of
// the job's accessors, with noise and unsharp masking on the way out and a preview cache that is
// fed while the rows come in.
class FilterVeltraneXl : public Filter {
public:
    FilterVeltraneXl() = default;
    ~FilterVeltraneXl() override;

    void DefineSettings() override;
    uint32_t GetMethodId() const override { return MakeMethodId('v', 'l', 'x', 'l'); }
    float GetProgress() const override;
    std::unique_ptr<Filter> NewInstance() const override;
    void Apply(ImageAccessorBase& source, const IxaRectF& sourceRect,
               ImageAccessorBase& destination, const IxaRect& destRect, FilterDoc* document,
               ResizeBase& job, bool useCache, uint32_t cacheKey) override;
    wxString GetDisplayName() const override;
    wxString GetKey() const override { return "veltranexl"; }
    uint64_t GetRowMemoryBytes(int sourceWidth, int destinationWidth, int channels) const override;

    // The core's parameters and the noise that the settings stand for.
    struct CoreSettings {
        float sharpness;
        float detailAmount;
        float edgeBoost;
        float detailBoost;
        bool unsharpMasking;
        float unsharpIntensity;
        float unsharpRadius;
        int32_t noiseAmplitude; // added by the destination view when unsharp masking is off
    };
    CoreSettings GetCoreSettings() const;

    // Called by the destination view after each row it wrote (y absolute); stores the rows
    // written so far in the preview cache when the run uses it.
    void OnRowWritten(int y);

private:
    // Progress, read by the GUI thread while the job's thread runs the core.
    std::atomic<uint64_t> pixelsDone_{0};
    std::atomic<uint64_t> pixelsTotal_{1};
    IxaRect destRect_;
    // Rows already in the preview cache, plus 16 after each store.
    uint32_t cacheMark_ = 0;
    uint32_t cacheKey_ = 0;
    bool unsharpOn_ = false;
    ImageAccessorBase* cacheDestination_ = nullptr;
};
