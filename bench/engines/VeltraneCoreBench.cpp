/*
 * Times VeltraneCore::Run in edge-adaptive mode scaling a synthetic 640 × 480 image, using Google
 * Benchmark. BenchParams supplies both the settings and the pixel callbacks. ReadRow serves rows
 * of the region last set through SetRegion, and WriteRow keeps only the latest row. The core's
 * tables are created before the timed loop and freed after it.
 */
#include "resize/VeltraneCore.h"
#include "resize/VeltraneCoreTables.h"
#include "resize/VeltraneParams.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A photograph-like source generated in memory, and a sink that keeps only the last row.
class BenchParams : public VeltraneParams {
public:
    BenchParams(int32_t width, int32_t height, int channelCount, int32_t destinationWidthValue,
                int32_t destinationHeightValue)
        : imageWidth_(width), imageHeight_(height), pixels_(static_cast<size_t>(width) * height),
          lastRow_(static_cast<size_t>(destinationWidthValue)) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t smooth = static_cast<uint32_t>((x * 7 + y * 3) & 0xff);
                const uint32_t edges = ((x / 17 + y / 13) % 2) != 0 ? 200u : 40u;
                const uint32_t grain = static_cast<uint32_t>((x * 2654435761u ^ y * 40503u) >> 27);
                // Packs four bytes, low to high: ramp, checker, checker / 2 + grain, 0xff; (0,0)
                // gives 0xFF142800. After the shift grain is 0..31, so the third byte stays at
                // most 131.
                pixels_[static_cast<size_t>(y) * width + x] =
                    smooth | edges << 8 | (edges / 2 + grain) << 16 | 0xffu << 24;
            }
        }
        channels = channelCount;
        sourceWidth = static_cast<float>(width);
        sourceHeight = static_cast<float>(height);
        destinationWidth = destinationWidthValue;
        destinationHeight = destinationHeightValue;
    }

    void SetRegion(int32_t x, int32_t y, int32_t width, int32_t) override {
        regionX_ = x;
        regionY_ = y;
        regionWidth_ = width;
    }

    bool ReadRow(int32_t row, uint32_t* pixels) override {
        // Row and column are both clamped, so reads past the image repeat its outermost pixels.
        const int32_t y = std::clamp(regionY_ + row, 0, imageHeight_ - 1);
        for (int32_t i = 0; i < regionWidth_; ++i) {
            const int32_t x = std::clamp(regionX_ + i, 0, imageWidth_ - 1);
            pixels[i] = pixels_[static_cast<size_t>(y) * imageWidth_ + x];
        }
        return true;
    }

    bool WriteRow(int32_t, const uint32_t* pixels) override {
        // Copies destinationWidth pixels, the size lastRow_ was given, and ignores the row number.
        std::copy(pixels, pixels + destinationWidth, lastRow_.begin());
        return true;
    }

private:
    int32_t imageWidth_;
    int32_t imageHeight_;
    std::vector<uint32_t> pixels_;
    std::vector<uint32_t> lastRow_;
    int32_t regionX_ = 0;
    int32_t regionY_ = 0;
    int32_t regionWidth_ = 0;
};

// Arguments: destination percent of a 640 × 480 three-channel source, anti-aliasing, detail.
void VeltraneCoreRun(benchmark::State& state) {
    const auto percent = static_cast<int32_t>(state.range(0));
    const int32_t destinationWidth = 640 * percent / 100;
    const int32_t destinationHeight = 480 * percent / 100;
    // The tables must exist while Run executes, and they are freed only after the loop.
    CreateCoreTables();
    for (auto _ : state) {
        // Built inside the loop, so each timed iteration also fills 307,200 source pixels, and
        // each Run gets a new params object.
        BenchParams params(640, 480, 3, destinationWidth, destinationHeight);
        params.antiAliasing = state.range(1) != 0;
        params.detail = static_cast<int32_t>(state.range(2));
        benchmark::DoNotOptimize(VeltraneCore::Run(params, VeltraneMode::EdgeAdaptive));
    }
    FreeCoreTables();
    state.SetItemsProcessed(state.iterations() * int64_t{destinationWidth} * destinationHeight);
}

} // namespace

// Rows are computed on several threads: wall time is what counts.
BENCHMARK(VeltraneCoreRun)
    ->UseRealTime()
    ->Args({200, 0, 0})
    ->Args({200, 1, 0})
    ->Args({200, 0, 2})
    ->Args({400, 0, 2})
    ->Args({50, 0, 0})
    ->Args({50, 0, 2})
    ->Unit(benchmark::kMillisecond);
