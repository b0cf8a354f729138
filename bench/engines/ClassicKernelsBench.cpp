/*
 * Times each classic interpolation kernel scaling a synthetic 640 × 480 RGB image of 16-bit
 * channels into a sink, using Google Benchmark. BenchSource generates its pixels once and serves
 * rows whose columns are clamped to the image's edges. BenchSink keeps only the most recent row,
 * and BenchJob gives Apply a job whose hooks are empty or return constants. Each run builds a
 * kernel from its index, attaches three unsharp-masking values, calls Apply repeatedly and reports
 * destination pixels as items processed.
 */
#include "imagelib/ImageAccessorBase.h"
#include "imagelib/IxaRect.h"
#include "resize/FilterBSpline.h"
#include "resize/FilterBell.h"
#include "resize/FilterBicubic.h"
#include "resize/FilterBilinear.h"
#include "resize/FilterCatmullRom.h"
#include "resize/FilterHermite.h"
#include "resize/FilterLanczos.h"
#include "resize/FilterMitchell.h"
#include "resize/FilterNearest.h"
#include "resize/FilterSettingInfo.h"
#include "resize/ResizeBase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Source size for ClassicKernelRun. Destination sizes are integer percentages of these, so 50
// percent gives 320 × 240.
constexpr int kSourceWidth = 640;
constexpr int kSourceHeight = 480;
// Samples per pixel in both accessors' buffers; the pixel offsets below write the same count as a
// literal 3.
constexpr int kChannels = 3;

// A photograph-like RGB source of 16-bit channels generated in memory.
class BenchSource : public ImageAccessorBase {
public:
    BenchSource(int width, int height)
        : ImageAccessorBase(nullptr, PF_RGB_48, height), width_(width),
          samples_(static_cast<size_t>(width) * height * kChannels) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint16_t* pixel = &samples_[(static_cast<size_t>(y) * width + x) * 3];
                // A checkerboard of 17 × 13 cells: (0,0) gives 10280 and (17,0) gives 51400.
                const uint16_t edges = ((x / 17 + y / 13) % 2) != 0 ? 51400 : 10280;
                // The product wraps in 32-bit unsigned arithmetic and the shift keeps its top 12
                // bits. Grain is therefore 0..4095, and edges / 2 + grain stays below 65536.
                const auto grain = static_cast<uint16_t>((x * 2654435761u ^ y * 40503u) >> 20);
                // A diagonal ramp scaled by 257 and cut to 16 bits, so it wraps; (1,0) gives 1799.
                pixel[0] = static_cast<uint16_t>((x * 7 + y * 3) * 257 & 0xffff);
                pixel[1] = edges;
                pixel[2] = static_cast<uint16_t>(edges / 2 + grain);
            }
        }
    }

    int GetWidth() const override { return width_; }

protected:
    void ReadRowRaw(int x, int count, int y, uint16_t* channels) override {
        for (int i = 0; i < count; ++i) {
            // Columns outside the image repeat the nearest edge pixel, so a kernel's taps may
            // reach past either side. y is used as given and must lie within 0..height-1.
            const int column = std::clamp(x + i, 0, width_ - 1);
            const uint16_t* pixel = &samples_[(static_cast<size_t>(y) * width_ + column) * 3];
            std::copy(pixel, pixel + kChannels, channels + static_cast<size_t>(i) * kChannels);
        }
    }

private:
    int width_;
    std::vector<uint16_t> samples_;
};

// Keeps only the last row written.
class BenchSink : public ImageAccessorBase {
public:
    BenchSink(int width, int height)
        : ImageAccessorBase(nullptr, PF_RGB_48, height), width_(width),
          lastRow_(static_cast<size_t>(width) * kChannels) {}

    int GetWidth() const override { return width_; }
    void WriteRow(int, int count, int, const uint16_t* channels) override {
        // The position is ignored: each row overwrites the start of lastRow_, so count must not
        // exceed the width.
        std::copy(channels, channels + static_cast<size_t>(count) * kChannels, lastRow_.begin());
    }

protected:
    void ReadRowRaw(int, int count, int, uint16_t* channels) override {
        std::fill(channels, channels + static_cast<size_t>(count) * kChannels, 0);
    }

private:
    int width_;
    std::vector<uint16_t> lastRow_;
};

// Runs the method and nothing else.
class BenchJob : public ResizeBase {
public:
    bool UseResultCache() override { return false; }

protected:
    bool Prepare() override { return false; }
    void Finish() override {}
    void OnActivate() override {}
    bool OnProgress(float, float) override { return false; }
    void OnStop() override {}
    void OnFinished() override {}
    const Filter* GetDocumentMethod() const override { return nullptr; }
};

const std::vector<FilterSettingInfo>& UnsharpMaskingSettings() {
    // Static so the entries outlive each filter, because ClassicKernelRun hands the filter
    // pointers into this table.
    static const std::vector<FilterSettingInfo> table = {
        {1, "Unsharp masking", SettingSwitch, -1.0f, 1.0f, "nousm", "disable-unsharpmasking"},
        {1, "Intensity", SettingFloat, 0.0f, 5.0f, "in", "intensity"},
        {1, "Radius", SettingFloat, 0.0f, 10.0f, "ra", "radius"},
    };
    return table;
}

// The kernels in the order of the method registry.
std::unique_ptr<FilterGeneralInterpolation> MakeKernel(int64_t index) {
    switch (index) {
    case 0:
        return std::make_unique<FilterNearest>();
    case 1:
        return std::make_unique<FilterBilinear>();
    case 2:
        return std::make_unique<FilterHermite>();
    case 3:
        return std::make_unique<FilterBell>();
    case 4:
        return std::make_unique<FilterMitchell>();
    case 5:
        return std::make_unique<FilterCatmullRom>();
    case 6:
        return std::make_unique<FilterBSpline>();
    case 7:
        return std::make_unique<FilterBicubic>();
    // Index 8 and any value outside 0..7 give Lanczos.
    default:
        return std::make_unique<FilterLanczos>();
    }
}

// Arguments: kernel (0 Nearest .. 8 Lanczos, in the registry's order), destination percent of
// the source, unsharp masking with the classic preset (1) or none (0).
void ClassicKernelRun(benchmark::State& state) {
    std::unique_ptr<FilterGeneralInterpolation> filter = MakeKernel(state.range(0));
    const bool sharpen = state.range(2) != 0;
    const auto& settings = UnsharpMaskingSettings();
    // The switch holds 1 when sharpening is asked for and 0 otherwise. Intensity 1 and radius 2.5
    // are attached either way.
    filter->AddValue(new amMethodSettingValue(&settings[0], sharpen ? 1.0f : 0.0f, sharpen));
    filter->AddValue(new amMethodSettingValue(&settings[1], 1.0f, sharpen));
    filter->AddValue(new amMethodSettingValue(&settings[2], 2.5f, sharpen));

    const auto percent = static_cast<int>(state.range(1));
    // Integer percent with truncation: 200 gives 1280 × 960, and 400 gives 2560 × 1920.
    const int destinationWidth = kSourceWidth * percent / 100;
    const int destinationHeight = kSourceHeight * percent / 100;
    // Source and sink are built once, outside the timed loop.
    BenchSource source(kSourceWidth, kSourceHeight);
    BenchSink sink(destinationWidth, destinationHeight);
    BenchJob job;
    for (auto _ : state) {
        filter->Apply(source, IxaRectF(0.0f, 0.0f, kSourceWidth, kSourceHeight), sink,
                      IxaRect(0, 0, destinationWidth, destinationHeight), nullptr, job, false, 0);
    }
    // Items are destination pixels, widened to 64 bits before multiplying by the iteration count.
    // At 200 percent that is 1,228,800 per iteration.
    state.SetItemsProcessed(state.iterations() * int64_t{destinationWidth} * destinationHeight);
}

// Every kernel at 2x, 4x and 0.5x, and Lanczos at 2x and 4x with unsharp masking.
// Rows are computed on several threads: wall time is what counts.
BENCHMARK(ClassicKernelRun)
    ->UseRealTime()
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {200, 400, 50}, {0}})
    ->Args({8, 200, 1})
    ->Args({8, 400, 1})
    ->Unit(benchmark::kMillisecond);

// The engine's part of enlarging a 2000 x 1072 photograph 4x with Lanczos (the amp-image job
// that the peer comparison times as a whole).
void ClassicLanczosPhoto4x(benchmark::State& state) {
    FilterLanczos filter;
    BenchSource source(2000, 1072);
    // Four times the source in each direction: 34,304,000 destination pixels per iteration.
    BenchSink sink(8000, 4288);
    BenchJob job;
    for (auto _ : state) {
        filter.Apply(source, IxaRectF(0.0f, 0.0f, 2000.0f, 1072.0f), sink,
                     IxaRect(0, 0, 8000, 4288), nullptr, job, false, 0);
    }
    state.SetItemsProcessed(state.iterations() * int64_t{8000} * 4288);
}

// A single configuration, timed by wall clock like ClassicKernelRun.
BENCHMARK(ClassicLanczosPhoto4x)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
