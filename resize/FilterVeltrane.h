#pragma once

#include "imagelib/IxaRect.h"
#include "resize/Filter.h"
#include "resize/VeltraneParams.h"

#include <cstdint>
#include <memory>
#include <mutex>

class UnsharpMaskPostProcess;

// The resize method "Veltrane": the edge-adaptive Veltrane core with optional anti-aliasing and
// artificial detail, every finished row passing through unsharp masking.
class FilterVeltrane : public Filter {
public:
    class MyParams;

    FilterVeltrane();
    ~FilterVeltrane() override;

    void DefineSettings() override;
    uint32_t GetMethodId() const override { return MakeMethodId('v', 'l', 't', 'r'); }
    // 0 while idle; with anti-aliasing the first 8 % stand for preparing the window.
    float GetProgress() const override;
    float GetOutputProgress() const override; // the share of destination rows written
    std::unique_ptr<Filter> NewInstance() const override;
    void Apply(ImageAccessorBase& source, const IxaRectF& sourceRect,
               ImageAccessorBase& destination, const IxaRect& destRect, FilterDoc* document,
               ResizeBase& job, bool useCache, uint32_t cacheKey) override;
    wxString GetDisplayName() const override;
    wxString GetKey() const override { return "veltrane"; }
    uint64_t GetRowMemoryBytes(int sourceWidth, int destinationWidth, int channels) const override;

    // The core's parameters that the settings stand for.
    struct CoreSettings {
        int32_t detail;
        float laplacianWeight;
        float gradientWeight;
        float sensitivity;
        bool antiAliasing;
    };
    CoreSettings GetCoreSettings() const;

private:
    // The parameter block of the run in progress; the lock keeps a progress query from reading
    // it while the job's thread ends the run.
    mutable std::mutex paramsLock_;
    std::unique_ptr<MyParams> params_;
};

// Connects the core to the job's accessors: rows of 16-bit channels become pixel words of 8-bit
// channels on the way in and go back to 16-bit channels through the unsharp-mask stage on the way
// out.
class FilterVeltrane::MyParams : public VeltraneParams {
public:
    MyParams(ImageAccessorBase& source, const IxaRectF& sourceRect, ImageAccessorBase& destination,
             const IxaRect& destRect, UnsharpMaskPostProcess& stage, ResizeBase& job);

    void SetRegion(int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool ReadRow(int32_t row, uint32_t* pixels) override;
    bool WriteRow(int32_t row, const uint32_t* pixels) override;
    bool IsAborted() override;

private:
    ImageAccessorBase& source_;
    UnsharpMaskPostProcess& stage_;
    ResizeBase& job_;
    IxaRect region_;
    std::unique_ptr<uint16_t[]> sourceRow_;
    std::unique_ptr<uint16_t[]> destinationRow_;
};
