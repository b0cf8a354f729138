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
#include <memory>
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

    TemporaryConfigFolders m_folders;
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

// A job that reads the method's progress each time the method asks whether to stop.
class ProgressProbeJob : public TestJob {
public:
    explicit ProgressProbeJob(const Filter& method, bool useCache = false, uint32_t key = 0)
        : TestJob(useCache, key), m_method(method) {}

    bool IsThreadStopRequested() override {
        progress.push_back(m_method.GetProgress());
        outputProgress.push_back(m_method.GetOutputProgress());
        return TestJob::IsThreadStopRequested();
    }

    std::vector<float> progress;
    std::vector<float> outputProgress;

private:
    const Filter& m_method;
};

// What unsharp masking makes of a flat field of 16-bit value v: the truncated 12-bit Gaussian
// mask weights sum to about 4096, and the result stays within 80 % of the field and 20 % above.
inline uint16_t SharpenedFlatValue(uint16_t v, double intensity, double radius, int height) {
    if (radius < 0.01 || intensity < 0.01)
        return v;
    const int r = static_cast<int>(std::trunc(radius + 0.99));
    if (height < r)
        return v;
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
    int64_t weightSum = 0;
    for (int i = 0; i < size * size; ++i) {
        double w = -(intensity / gaussianSum) * g[static_cast<size_t>(i)];
        if (i == r * size + r)
            w += intensity + 1.0;
        weightSum += static_cast<int64_t>(std::trunc(w * 4096.0));
    }
    const int64_t value = (int64_t{v} * weightSum) >> 12;
    const int64_t lo = (int64_t{v} * 3276) >> 12;
    const int64_t hi = (int64_t{v} * 3276 + int64_t{4096 - 3276} * 65535) >> 12;
    return static_cast<uint16_t>(std::clamp(value, lo, hi));
}

// The noise offset of pixel i of a written run that starts at seed, scaled by amplitude/65536.
inline int NoiseOffset(const int32_t* table, int32_t amplitude, int64_t seed, int i) {
    const int32_t entry = table[(seed + i + 1) & 32767];
    return static_cast<int>((int64_t{amplitude} * entry) >> 16);
}
