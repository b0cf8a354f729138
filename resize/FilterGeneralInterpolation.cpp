#include "resize/FilterGeneralInterpolation.h"

#include "framework/Translations.h"
#include "imagelib/ImageAccessorBase.h"
#include "imagelib/IxaPoint.h"
#include "imagelib/IxaRect.h"
#include "imagelib/PreviewCache.h"
#include "imagelib/ScanLineCache.h"
#include "resize/ResizeBase.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/UnsharpMaskPostProcess.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <new>

namespace {

constexpr int64_t kPositionOne16 = 65536;
constexpr int64_t kFractionMask16 = 0xFFFF;
constexpr int kPositionShift = 16;
constexpr double kWeightOne13 = 8192.0;
constexpr int kWeightShift = 13;
constexpr int32_t kSampleMax = 65535;
constexpr double kMinimumWeightSum = 0.0001;
constexpr int kNoRowLoaded = -12345678;
// The classic presets' intensity and radius act at three quarters of their face value.
constexpr double kUnsharpScale = 0.75;

} // namespace

// The window of source lines of the current run, one for the whole process. Each line holds the
// span of columns the run reads, starting at the first column (which may lie left of the image);
// the accessor repeats the edge pixels outside the image.
class FilterGeneralInterpolation::SourceCache : public ScanLineCache {
public:
    void SetUp(ImageAccessorBase& source, int firstColumn, int spanWidth) {
        m_source = &source;
        m_firstColumn = firstColumn;
        m_spanWidth = spanWidth;
        Invalidate();
    }

protected:
    void FetchLine(int row, std::uint8_t* destination) override {
        m_source->ReadRow(m_firstColumn, m_spanWidth, row,
                          reinterpret_cast<uint16_t*>(destination));
    }

private:
    ImageAccessorBase* m_source = nullptr;
    int m_firstColumn = 0;
    int m_spanWidth = 0;
};

namespace {

// Every kernel object holds one reference; objects are made on the GUI thread and, as a job's
// private copy, on the job's thread.
std::mutex g_sourceCacheLock;
FilterGeneralInterpolation::SourceCache* g_sourceCache = nullptr;
int g_sourceCacheReferences = 0;

void NormaliseWeights(double* weights, int taps) {
    double sum = 0.0;
    for (int i = 0; i < taps; ++i)
        sum += weights[i];
    if (sum < kMinimumWeightSum)
        return;
    const double scale = 1.0 / sum;
    for (int i = 0; i < taps; ++i)
        weights[i] *= scale;
}

} // namespace

FilterGeneralInterpolation::FilterGeneralInterpolation() {
    std::lock_guard<std::mutex> lock(g_sourceCacheLock);
    if (g_sourceCacheReferences++ == 0)
        g_sourceCache = new SourceCache;
}

FilterGeneralInterpolation::~FilterGeneralInterpolation() {
    std::lock_guard<std::mutex> lock(g_sourceCacheLock);
    if (--g_sourceCacheReferences == 0) {
        delete g_sourceCache;
        g_sourceCache = nullptr;
    }
}

float FilterGeneralInterpolation::GetProgress() const {
    const uint64_t done = m_pixelsDone.load(std::memory_order_relaxed);
    const uint64_t total = m_pixelsTotal.load(std::memory_order_relaxed);
    return static_cast<float>(done) / static_cast<float>(total);
}

void FilterGeneralInterpolation::Apply(ImageAccessorBase& source, const IxaRectF& sourceRect,
                                       ImageAccessorBase& destination, const IxaRect& destRect,
                                       FilterDoc*, ResizeBase& job, bool useCache,
                                       uint32_t cacheKey) {
    const int taps = GetTaps();
    const int channels = source.GetChannelCount();
    const int dx = destRect.x;
    const int dy = destRect.y;
    const int dw = destRect.width;
    const int dh = destRect.height;
    // The row buffer holds the source's channels, which the destination must take as they are.
    if (dw <= 0 || dh <= 0 || taps < 1 || taps > kMaxTaps || channels < 1 ||
        channels > kMaxChannels || destination.GetChannelCount() != channels)
        return;
    if (!std::isfinite(sourceRect.x) || !std::isfinite(sourceRect.y) ||
        !(sourceRect.width >= 0.0f) || !(sourceRect.height >= 0.0f))
        return;
    const int o = -((taps - 1) >> 1);

    // 16.16 positions and steps, in 64 bits so that sources beyond 32767 pixels do not overflow.
    const int64_t stepY =
        static_cast<int64_t>(sourceRect.height * 65536.0f / static_cast<float>(dh));
    const int64_t stepX =
        static_cast<int64_t>(sourceRect.width * 65536.0f / static_cast<float>(dw));
    const int64_t startX = static_cast<int64_t>(std::floor(65536.0f * sourceRect.x) +
                                                static_cast<double>(stepX - kPositionOne16) * 0.5);
    const int64_t startY = static_cast<int64_t>(std::floor(65536.0f * sourceRect.y) +
                                                static_cast<double>(stepY - kPositionOne16) * 0.5);

    const size_t rowSamples = static_cast<size_t>(dw) * static_cast<size_t>(channels);
    std::unique_ptr<uint16_t[]> row(new (std::nothrow) uint16_t[rowSamples]);
    if (!row)
        return;

    std::unique_ptr<UnsharpMaskPostProcess> unsharp;
    if (IsOnByKey("nousm")) {
        unsharp = std::make_unique<UnsharpMaskPostProcess>(destination);
        unsharp->SetIntensity(GetValueByKey("in") * kUnsharpScale);
        unsharp->SetRadius(GetValueByKey("ra") * kUnsharpScale);
        unsharp->Prepare(destRect, destination.GetFormat16());
    }

    // The span covers every column the last pixel of a row reads, also for fractional
    // rectangles, where the width alone falls one column short.
    const int64_t firstColumn = (startX >> kPositionShift) + o;
    const int64_t spanFromWidth =
        static_cast<int64_t>(std::floor(sourceRect.x + sourceRect.width)) -
        static_cast<int64_t>(std::floor(sourceRect.x)) + taps;
    const int64_t spanFromSteps =
        (((startX & kFractionMask16) + static_cast<int64_t>(dw - 1) * stepX) >> kPositionShift) +
        taps;
    const int64_t spanWidth = std::max(spanFromWidth, spanFromSteps);
    const int64_t lineBytes = spanWidth * channels * 2;
    SourceCache* cache = g_sourceCache;
    if (!cache || spanWidth <= 0 || lineBytes > INT_MAX || firstColumn < INT_MIN ||
        firstColumn > INT_MAX) {
        if (unsharp)
            unsharp->Free();
        return;
    }
    cache->SetUp(source, static_cast<int>(firstColumn), static_cast<int>(spanWidth));
    int lastRowLoaded = kNoRowLoaded;

    PreviewCache* previewCache = useCache ? GetPreviewCache() : nullptr;
    int cachedRows = 0;
    if (previewCache)
        cachedRows = std::clamp(previewCache->Get(destination, IxaPoint(dx, dy), cacheKey), 0, dh);

    uint64_t pixelsDone = static_cast<uint64_t>(cachedRows) * static_cast<uint64_t>(dw);
    m_pixelsDone.store(pixelsDone, std::memory_order_relaxed);
    m_pixelsTotal.store(static_cast<uint64_t>(dh) * static_cast<uint64_t>(dw),
                        std::memory_order_relaxed);
    int64_t posY = startY + static_cast<int64_t>(o) * kPositionOne16 +
                   static_cast<int64_t>(cachedRows) * stepY;

    double wy[kMaxTaps];
    double wx[kMaxTaps];
    int64_t accumulators[kMaxChannels];
    const uint16_t* lines[kMaxTaps] = {};
    int currentRow = dy + cachedRows;
    bool stopped = false;
    for (; currentRow < dy + dh; ++currentRow) {
        const double fracY = static_cast<double>(posY & kFractionMask16) / 65536.0;
        const int rowY = static_cast<int>(posY >> kPositionShift);
        posY += stepY;
        for (int i = 0; i < taps; ++i)
            wy[i] = Kernel(static_cast<double>(o + i) - fracY);
        NormaliseWeights(wy, taps);
        if (rowY != lastRowLoaded) {
            if (!cache->MoveTo(rowY, static_cast<int>(lineBytes), taps))
                break;
            for (int j = 0; j < taps; ++j)
                lines[j] = reinterpret_cast<const uint16_t*>(cache->GetLine(j));
            lastRowLoaded = rowY;
        }

        int64_t posX = startX & kFractionMask16;
        uint16_t* out = row.get();
        for (int column = 0; column < dw; ++column) {
            if (job.IsCancelled()) {
                stopped = true;
                break;
            }
            const double fracX = static_cast<double>(posX & kFractionMask16) / 65536.0;
            const int64_t colX = posX >> kPositionShift;
            posX += stepX;
            for (int k = 0; k < taps; ++k)
                wx[k] = Kernel(static_cast<double>(o + k) - fracX);
            NormaliseWeights(wx, taps);

            std::fill(accumulators, accumulators + channels, 0);
            for (int j = 0; j < taps; ++j) {
                const uint16_t* pixel = lines[j] + colX * channels;
                for (int k = 0; k < taps; ++k, pixel += channels) {
                    const int32_t w = static_cast<int32_t>(kWeightOne13 * wy[j] * wx[k]);
                    for (int c = 0; c < channels; ++c)
                        accumulators[c] += static_cast<int64_t>(pixel[c]) * w;
                }
            }
            for (int c = 0; c < channels; ++c) {
                const int64_t value = accumulators[c] >> kWeightShift;
                *out++ = static_cast<uint16_t>(std::clamp<int64_t>(value, 0, kSampleMax));
            }
            m_pixelsDone.store(++pixelsDone, std::memory_order_relaxed);
        }
        if (stopped)
            break;
        if (unsharp)
            unsharp->ProcessRow(currentRow, dw, row.get());
        else
            destination.WriteRow(dx, dw, currentRow, row.get());
    }

    // Sharpened rows lag behind the rows computed, so only a whole sharpened result is cached.
    if (unsharp)
        unsharp->Free();
    if (previewCache) {
        const int rowsDone = currentRow - dy;
        if (rowsDone > cachedRows && (rowsDone == dh || !unsharp))
            previewCache->Put(destination, IxaRect(dx, dy, dw, rowsDone), cacheKey);
    }
}

void FilterGeneralInterpolation::DefineClassicSettings(std::vector<FilterSettingInfo>& classTable) {
    if (classTable.empty()) {
        classTable = {
            {1, translate("Unsharp masking"), SettingSwitch, -1.0f, 1.0f, "nousm",
             "disable-unsharpmasking"},
            {1, translate("Intensity"), SettingFloat, 0.0f, 5.0f, "in", "intensity"},
            {1, translate("Radius"), SettingFloat, 0.0f, 10.0f, "ra", "radius"},
        };
    }
    AppendDescriptors(classTable);
    AddBuiltInPreset("With Unsharp masking", {{true, 1.0f}, {true, 1.0f}, {true, 2.5f}});
    AddBuiltInPreset("Without Unsharp masking", {{false, 0.0f}, {false, 1.0f}, {false, 2.5f}});
}
