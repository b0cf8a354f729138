#pragma once

// What the tests of the two own methods share: the registered methods, settings taken from a
// preset, flat images, a job that watches the method's progress, and a model of what unsharp
// masking and the noise make of a flat field.

#include "ResizeTestSupport.h"
#include "framework/Config.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"
#include "resize/amMethodPreset.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <wx/confbase.h>

constexpr int kVeltraneIndex = 9;
constexpr int kVeltraneXlIndex = 10;

// The eleven methods registered as start-up registers them, over empty configuration folders.
class OwnMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethods(*config);
    }
    void TearDown() override { UnregisterResizeMethods(); }

    // New settings of the method holding the preset's values.
    static std::unique_ptr<Filter> SettingsOf(int methodIndex, const amMethodPreset& preset) {
        std::unique_ptr<Filter> settings = GetResizeMethod(methodIndex)->CreateEmpty();
        preset.CopyValuesTo(*settings);
        return settings;
    }

    static amMethodPreset* Preset(int methodIndex, const char* name) {
        return GetResizeMethod(methodIndex)->FindPreset(name, false);
    }

    TemporaryConfigFolders folders_;
};

// Every pixel holds the same 8-bit channel values, widened to 16 bits.
inline void FillFlat(MemoryAccessor& image, int width, int height,
                     const std::vector<int>& channels8) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (size_t c = 0; c < channels8.size(); ++c)
                image.At(x, y, static_cast<int>(c)) = static_cast<uint16_t>(channels8[c] * 257);
        }
    }
}

// The rows of a run arrived each once, in order, from the first row of the rectangle.
inline void ExpectRowsWrittenOnceInOrder(const std::vector<int>& rows, int first, int count,
                                         const std::string& context) {
    ASSERT_EQ(rows.size(), static_cast<size_t>(count)) << context;
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(rows[static_cast<size_t>(i)], first + i) << context;
}

// A job that reads the method's progress each time the method asks whether to stop.
class ProgressProbeJob : public TestJob {
public:
    explicit ProgressProbeJob(const Filter& method, bool useCache = false, uint32_t key = 0)
        : TestJob(useCache, key), method_(method) {}

    bool IsThreadStopRequested() override {
        progress.push_back(method_.GetProgress());
        outputProgress.push_back(method_.GetOutputProgress());
        return TestJob::IsThreadStopRequested();
    }

    std::vector<float> progress;
    std::vector<float> outputProgress;

private:
    const Filter& method_;
};

// The 12-bit weights of unsharp masking, (2r + 1) x (2r + 1) row-major: a Gaussian of the radius
// subtracted with the intensity, the centre raised by intensity + 1, each weight truncated. Empty
// when sharpening is off for the settings and the number of rows.
inline std::vector<int64_t> UnsharpKernel(double intensity, double radius, int height, int& r) {
    r = 0;
    if (radius < 0.01 || intensity < 0.01)
        return {};
    r = static_cast<int>(std::trunc(radius + 0.99));
    if (height < r)
        return {};
    const int size = 2 * r + 1;
    const double a = 3.0 / (radius * radius);
    std::vector<double> g;
    double gaussianSum = 0.0;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            const double dy = i - r;
            const double dx = j - r;
            g.push_back(std::exp(-a * dx * dx) * std::exp(-a * dy * dy));
            gaussianSum += g.back();
        }
    }
    std::vector<int64_t> kernel;
    for (int i = 0; i < size * size; ++i) {
        double w = -(intensity / gaussianSum) * g[static_cast<size_t>(i)];
        if (i == r * size + r)
            w += intensity + 1.0;
        kernel.push_back(static_cast<int64_t>(std::trunc(w * 4096.0)));
    }
    return kernel;
}

// The sharpened value limited to 80 % of the local minimum and 20 % above the local maximum.
inline int LimitSharpened(int64_t sum, int64_t minimum, int64_t maximum) {
    const int64_t lo = (minimum * 3276) >> 12;
    const int64_t hi = (maximum * 3276 + int64_t{4096 - 3276} * 65535) >> 12;
    return static_cast<int>(std::clamp(sum >> 12, lo, hi));
}

// What unsharp masking makes of a flat field of 16-bit value v.
inline uint16_t SharpenedFlatValue(uint16_t v, double intensity, double radius, int height) {
    int r = 0;
    const std::vector<int64_t> kernel = UnsharpKernel(intensity, radius, height, r);
    if (kernel.empty())
        return v;
    int64_t weightSum = 0;
    for (int64_t w : kernel)
        weightSum += w;
    return static_cast<uint16_t>(LimitSharpened(int64_t{v} * weightSum, v, v));
}

// What unsharp masking makes of one channel of an image of 16-bit values: rows and columns
// beyond the image repeat its edges; the limits come from the 5 x 5 cells around each pixel.
inline std::vector<std::vector<int>> SharpenedChannel(const std::vector<std::vector<int>>& image,
                                                      double intensity, double radius) {
    const int height = static_cast<int>(image.size());
    const int width = height > 0 ? static_cast<int>(image[0].size()) : 0;
    int r = 0;
    const std::vector<int64_t> kernel = UnsharpKernel(intensity, radius, height, r);
    if (kernel.empty())
        return image;
    const int size = 2 * r + 1;
    std::vector<std::vector<int>> out = image;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int64_t sum = 0;
            int64_t minimum = 65535;
            int64_t maximum = 0;
            for (int i = 0; i < size; ++i) {
                const int row = std::clamp(y - r + i, 0, height - 1);
                for (int j = 0; j < size; ++j) {
                    const int column = std::clamp(x - r + j, 0, width - 1);
                    const int64_t value =
                        image[static_cast<size_t>(row)][static_cast<size_t>(column)];
                    sum += kernel[static_cast<size_t>(i * size + j)] * value;
                    if (std::abs(i - r) <= 2 && std::abs(j - r) <= 2) {
                        minimum = std::min(minimum, value);
                        maximum = std::max(maximum, value);
                    }
                }
            }
            out[static_cast<size_t>(y)][static_cast<size_t>(x)] =
                LimitSharpened(sum, minimum, maximum);
        }
    }
    return out;
}

// The noise offset of pixel i of a written run that starts at seed, scaled by amplitude/65536.
inline int NoiseOffset(const int32_t* table, int32_t amplitude, int64_t seed, int i) {
    const int32_t entry = table[(seed + i + 1) & 32767];
    return static_cast<int>((int64_t{amplitude} * entry) >> 16);
}
