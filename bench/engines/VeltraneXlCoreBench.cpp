/*
 * Times VeltraneXlCore::Run on a synthetic 32-bit image, using Google Benchmark. One benchmark
 * runs over whole images at several scales, the other over a small window of a 4x enlargement.
 * BenchSource generates its bytes once and copies raw rows out, and BenchSink keeps only the
 * latest row. Each run fills one VeltraneXlArguments with pointers to the stack-held source and
 * sink, then calls Run repeatedly.
 */
#include "resize/ImageAccessor.h"
#include "resize/VeltraneXlCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A photograph-like 32-bit ARGB source generated in memory.
class BenchSource : public ImageAccessor {
public:
    BenchSource(int width, int height)
        : ImageAccessor(PF_ARGB_32, kEdgeClamp, kEdgeClamp), width_(width), height_(height),
          bytes_(static_cast<size_t>(width) * height * 4) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* pixel = &bytes_[(static_cast<size_t>(y) * width + x) * 4];
                const uint8_t edges = ((x / 17 + y / 13) % 2) != 0 ? 200 : 40;
                // Shifting the 32-bit product by 27 leaves 0..31, so byte 2 is at most 100 + 31 =
                // 131.
                const auto grain = static_cast<uint8_t>((x * 2654435761u ^ y * 40503u) >> 27);
                // Bytes in memory order: ramp, checker of 17 × 13 cells (40 or 200), checker / 2 +
                // grain, 255.
                pixel[0] = static_cast<uint8_t>((x * 7 + y * 3) & 0xff);
                pixel[1] = edges;
                pixel[2] = static_cast<uint8_t>(edges / 2 + grain);
                pixel[3] = 255;
            }
        }
    }

    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }

protected:
    void ReadRaw(int x, int y, int count, uint8_t* out) override {
        // No clamping here: x + count must not pass the width, and y must lie within the height.
        std::memcpy(out, &bytes_[(static_cast<size_t>(y) * width_ + x) * 4],
                    static_cast<size_t>(count) * 4);
    }
    // Writes to the source are dropped.
    void WriteRaw(int, int, int, const uint8_t*) override {}

private:
    int width_;
    int height_;
    std::vector<uint8_t> bytes_;
};

// Keeps only the last row written.
class BenchSink : public ImageAccessor {
public:
    BenchSink(int width, int height)
        : ImageAccessor(PF_ARGB_32, kEdgeClamp, kEdgeClamp), width_(width), height_(height),
          lastRow_(static_cast<size_t>(width) * 4) {}

    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }

protected:
    void ReadRaw(int, int, int count, uint8_t* out) override {
        std::memset(out, 0, static_cast<size_t>(count) * 4);
    }
    void WriteRaw(int, int, int count, const uint8_t* pixels) override {
        // Overwrites the start of lastRow_ whatever the position, so count must not exceed the
        // width.
        std::copy(pixels, pixels + static_cast<size_t>(count) * 4, lastRow_.begin());
    }

private:
    int width_;
    int height_;
    std::vector<uint8_t> lastRow_;
};

// Arguments: destination percent of a 640 × 480 source, sharpness in percent of 1.5.
void VeltraneXlCoreRun(benchmark::State& state) {
    const auto percent = static_cast<int>(state.range(0));
    const int destinationWidth = 640 * percent / 100;
    const int destinationHeight = 480 * percent / 100;
    // Source and sink outlive every Run, which reaches them through the raw pointers in arguments.
    BenchSource source(640, 480);
    BenchSink sink(destinationWidth, destinationHeight);
    VeltraneXlArguments arguments;
    arguments.source = &source;
    arguments.destination = &sink;
    arguments.sourceRectangle = IxaRectF(0.0f, 0.0f, 640.0f, 480.0f);
    arguments.destinationRectangle = IxaRect(0, 0, destinationWidth, destinationHeight);
    // Argument 95 gives 1.5 × 95 / 100 = 1.425, and argument 0 gives 0.
    arguments.sharpness = 1.5f * static_cast<float>(state.range(1)) / 100.0f;
    arguments.edgeBoost = 0.4f;
    arguments.detailBoost = 0.3f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VeltraneXlCore::Run(arguments));
    }
    // At 200 percent each iteration counts 1280 × 960 = 1,228,800 pixels.
    state.SetItemsProcessed(state.iterations() * int64_t{destinationWidth} * destinationHeight);
}

// Rows are computed on several threads: wall time is what counts.
BENCHMARK(VeltraneXlCoreRun)
    ->UseRealTime()
    ->Args({50, 95})
    ->Args({100, 95})
    ->Args({200, 95})
    ->Args({400, 95})
    ->Args({200, 0})
    ->Unit(benchmark::kMillisecond);

// The preview of a photograph enlarged 4x: a 1000 x 700 destination rectangle inside the mapping
// of a 2000 x 1072 source onto 8000 x 4288, with the method's default tuning.
void VeltraneXlCorePreview(benchmark::State& state) {
    BenchSource source(2000, 1072);
    BenchSink sink(8000, 4288);
    VeltraneXlArguments arguments;
    arguments.source = &source;
    arguments.destination = &sink;
    // The destination window divided by the scale of 4 (2000 to 8000): 3000 / 4 = 750, 1800 / 4 =
    // 450, 1000 / 4 = 250, 700 / 4 = 175.
    arguments.sourceRectangle = IxaRectF(3000.0f / 4.0f, 1800.0f / 4.0f, 250.0f, 175.0f);
    // Lies inside the 8000 × 4288 sink, ending at 4000 across and 2500 down.
    arguments.destinationRectangle = IxaRect(3000, 1800, 1000, 700);
    arguments.sharpness = 1.423f;
    arguments.edgeBoost = 0.4f;
    arguments.detailBoost = 0.3f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VeltraneXlCore::Run(arguments));
    }
    // Only the window's 700,000 pixels are counted, not the whole sink.
    state.SetItemsProcessed(state.iterations() * int64_t{1000} * 700);
}

BENCHMARK(VeltraneXlCorePreview)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
