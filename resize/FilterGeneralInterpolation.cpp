#include "resize/FilterGeneralInterpolation.h"

#include "framework/Translations.h"
#include "imagelib/ImageAccessorBase.h"
#include "imagelib/IxaPoint.h"
#include "imagelib/IxaRect.h"
#include "imagelib/PreviewCache.h"
#include "imagelib/ScanLineCache.h"
#include "resize/ResizeBase.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/RowThreads.h"
#include "resize/UnsharpMaskPostProcess.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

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

// The horizontal layout of a run, the same for every row: where each destination column starts
// in the cached lines and which weights it takes. Columns at the same 16.16 fraction have the same
// weights, so a 4x enlargement needs four sets and a 2:1 reduction one.
struct ColumnPlan {
    std::vector<int32_t> sampleOffset; // colX x channels, per destination column
    std::vector<int32_t> phase;        // index of the column's weights
    std::vector<double> phaseWeights;  // taps normalised weights per phase
    int phaseCount = 0;
};

bool PlanColumns(const FilterGeneralInterpolation& filter, int64_t startX, int64_t stepX, int dw,
                 int taps, int channels, ColumnPlan& plan) {
    const int o = -((taps - 1) >> 1);
    std::vector<int32_t> phaseOfFraction(static_cast<size_t>(kFractionMask16) + 1, -1);
    plan.sampleOffset.resize(static_cast<size_t>(dw));
    plan.phase.resize(static_cast<size_t>(dw));
    int64_t posX = startX & kFractionMask16;
    for (int column = 0; column < dw; ++column) {
        const int64_t fraction = posX & kFractionMask16;
        const int64_t colX = posX >> kPositionShift;
        posX += stepX;
        int32_t& phase = phaseOfFraction[static_cast<size_t>(fraction)];
        if (phase < 0) {
            phase = plan.phaseCount++;
            const double fracX = static_cast<double>(fraction) / 65536.0;
            double wx[FilterGeneralInterpolation::kMaxTaps];
            for (int k = 0; k < taps; ++k)
                wx[k] = filter.Kernel(static_cast<double>(o + k) - fracX);
            NormaliseWeights(wx, taps);
            plan.phaseWeights.insert(plan.phaseWeights.end(), wx, wx + taps);
        }
        plan.phase[static_cast<size_t>(column)] = phase;
        const int64_t offset = colX * channels;
        if (offset > INT_MAX)
            return false;
        plan.sampleOffset[static_cast<size_t>(column)] = static_cast<int32_t>(offset);
    }
    return true;
}

// The taps x taps integer weights of every phase for one row, each repeated for every channel so
// that a source line's taps x channels samples meet their weights in one contiguous run:
// weights[phase][j][k x channels + c] = trunc(8192 x wy[j] x wx[k]).
struct RowWeights {
    std::vector<int32_t> weights;
    // Every weight grid's absolute sum times the largest sample stays below 2^31, so 32-bit
    // accumulators hold every partial sum exactly.
    bool fitsIn32Bits = true;
};

void ComputeRowWeights(const double* wy, const ColumnPlan& plan, int taps, int channels,
                       RowWeights& row) {
    const size_t phaseSize = static_cast<size_t>(taps) * taps * channels;
    row.weights.resize(phaseSize * static_cast<size_t>(plan.phaseCount));
    row.fitsIn32Bits = true;
    int32_t* out = row.weights.data();
    for (int phase = 0; phase < plan.phaseCount; ++phase) {
        const double* wx = &plan.phaseWeights[static_cast<size_t>(phase) * taps];
        int64_t absoluteSum = 0;
        for (int j = 0; j < taps; ++j) {
            for (int k = 0; k < taps; ++k) {
                const int32_t w = static_cast<int32_t>(kWeightOne13 * wy[j] * wx[k]);
                absoluteSum += w < 0 ? -int64_t{w} : int64_t{w};
                for (int c = 0; c < channels; ++c)
                    *out++ = w;
            }
        }
        if (absoluteSum * kSampleMax > INT_MAX)
            row.fitsIn32Bits = false;
    }
}

uint16_t ClampSample(int64_t accumulator) {
    return static_cast<uint16_t>(std::clamp<int64_t>(accumulator >> kWeightShift, 0, kSampleMax));
}

// One destination row with any taps and channels, in 64-bit accumulators.
void ResampleRowWide(const uint16_t* const* lines, const ColumnPlan& plan, const int32_t* weights,
                     int dw, int taps, int channels, uint16_t* out) {
    const int span = taps * channels;
    int64_t accumulators[FilterGeneralInterpolation::kMaxTaps *
                         FilterGeneralInterpolation::kMaxChannels];
    for (int column = 0; column < dw; ++column) {
        const int32_t* w = weights + static_cast<size_t>(plan.phase[static_cast<size_t>(column)]) *
                                         static_cast<size_t>(taps * span);
        const int32_t offset = plan.sampleOffset[static_cast<size_t>(column)];
        std::fill(accumulators, accumulators + span, 0);
        for (int j = 0; j < taps; ++j, w += span) {
            const uint16_t* samples = lines[j] + offset;
            for (int e = 0; e < span; ++e)
                accumulators[e] += static_cast<int64_t>(samples[e]) * w[e];
        }
        for (int c = 0; c < channels; ++c) {
            int64_t sum = 0;
            for (int k = 0; k < taps; ++k)
                sum += accumulators[k * channels + c];
            *out++ = ClampSample(sum);
        }
    }
}

// The same for a fixed number of taps and channels, in 32-bit accumulators; the loop over a
// line's taps x channels samples is what the compiler vectorises.
template <int Taps, int Channels>
inline __attribute__((always_inline)) void
ResampleRowBody(const uint16_t* const* lines, const ColumnPlan& plan, const int32_t* weights,
                int dw, uint16_t* out) {
    constexpr int kSpan = Taps * Channels;
    for (int column = 0; column < dw; ++column) {
        const int32_t* w = weights + static_cast<size_t>(plan.phase[static_cast<size_t>(column)]) *
                                         static_cast<size_t>(Taps * kSpan);
        const int32_t offset = plan.sampleOffset[static_cast<size_t>(column)];
        int32_t accumulators[kSpan] = {};
        for (int j = 0; j < Taps; ++j, w += kSpan) {
            const uint16_t* samples = lines[j] + offset;
            for (int e = 0; e < kSpan; ++e)
                accumulators[e] += static_cast<int32_t>(samples[e]) * w[e];
        }
        for (int c = 0; c < Channels; ++c) {
            int32_t sum = 0;
            for (int k = 0; k < Taps; ++k)
                sum += accumulators[k * Channels + c];
            *out++ = ClampSample(sum);
        }
    }
}

using RowResampler = void (*)(const uint16_t* const*, const ColumnPlan&, const int32_t*, int,
                              uint16_t*);

template <int Taps, int Channels>
void ResampleRowBaseline(const uint16_t* const* lines, const ColumnPlan& plan,
                         const int32_t* weights, int dw, uint16_t* out) {
    ResampleRowBody<Taps, Channels>(lines, plan, weights, dw, out);
}

// Integer arithmetic gives the same bits with wider vectors.
template <int Taps, int Channels>
__attribute__((target("avx2"))) void ResampleRowAvx2(const uint16_t* const* lines,
                                                     const ColumnPlan& plan, const int32_t* weights,
                                                     int dw, uint16_t* out) {
    ResampleRowBody<Taps, Channels>(lines, plan, weights, dw, out);
}

template <int Taps> RowResampler PickForChannels(int channels, bool avx2) {
    switch (channels) {
    case 1:
        return avx2 ? ResampleRowAvx2<Taps, 1> : ResampleRowBaseline<Taps, 1>;
    case 2:
        return avx2 ? ResampleRowAvx2<Taps, 2> : ResampleRowBaseline<Taps, 2>;
    case 3:
        return avx2 ? ResampleRowAvx2<Taps, 3> : ResampleRowBaseline<Taps, 3>;
    case 4:
        return avx2 ? ResampleRowAvx2<Taps, 4> : ResampleRowBaseline<Taps, 4>;
    default:
        return nullptr;
    }
}

// Rows of a band computed at once; a band's source lines are copied out of the line window.
constexpr int kBandRows = 16;
constexpr int kMaxBandLines = 128;
// The fixed-size resampler of the run, or none when only the wide one fits.
RowResampler PickRowResampler(int taps, int channels) {
    const bool avx2 = __builtin_cpu_supports("avx2");
    switch (taps) {
    case 2:
        return PickForChannels<2>(channels, avx2);
    case 4:
        return PickForChannels<4>(channels, avx2);
    case 6:
        return PickForChannels<6>(channels, avx2);
    default:
        return nullptr;
    }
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

    ColumnPlan columns;
    if (!PlanColumns(*this, startX, stepX, dw, taps, channels, columns)) {
        if (unsharp)
            unsharp->Free();
        return;
    }
    const RowResampler fixedResampler = PickRowResampler(taps, channels);
    const size_t lineSamples = static_cast<size_t>(spanWidth) * static_cast<size_t>(channels);
    RowThreads threads(RowThreads::HelperCount());
    std::vector<RowWeights> weights(static_cast<size_t>(threads.GetThreadCount()));
    std::vector<int64_t> weightedFractions(weights.size(), -1);
    // Two bands: the helpers compute one while the job's thread writes the other.
    struct BandRow {
        int64_t fraction;
        int lines[kMaxTaps]; // band line of each tap row
    };
    struct Band {
        BandRow rows[kBandRows];
        int count = 0;
        bool linesFailed = false;
        std::vector<uint16_t> lines;
        std::vector<int> lineRows; // the source row held in each band line, ascending
        std::unique_ptr<uint16_t[]> out;
    };
    Band bands[2];
    for (Band& band : bands) {
        band.out.reset(new (std::nothrow) uint16_t[rowSamples * kBandRows]);
        if (!band.out) {
            if (unsharp)
                unsharp->Free();
            return;
        }
    }

    // Copies the source lines of the next rows into a band through the process-wide line
    // window; only the job's thread does this.
    int nextRow = dy + cachedRows;
    const auto gather = [&](Band& band) {
        band.count = 0;
        band.linesFailed = false;
        band.lineRows.clear();
        while (band.count < kBandRows && nextRow < dy + dh) {
            const int rowY = static_cast<int>(posY >> kPositionShift);
            const int newLines = band.lineRows.empty()
                                     ? taps
                                     : std::clamp(rowY + taps - 1 - band.lineRows.back(), 0, taps);
            if (band.count > 0 && static_cast<int>(band.lineRows.size()) + newLines > kMaxBandLines)
                break;
            if (rowY != lastRowLoaded) {
                if (!cache->MoveTo(rowY, static_cast<int>(lineBytes), taps)) {
                    band.linesFailed = true;
                    break;
                }
                lastRowLoaded = rowY;
            }
            BandRow& bandRow = band.rows[band.count];
            bandRow.fraction = posY & kFractionMask16;
            for (int j = 0; j < taps; ++j) {
                const int sourceRow = rowY + j;
                if (band.lineRows.empty() || sourceRow > band.lineRows.back()) {
                    band.lineRows.push_back(sourceRow);
                    band.lines.resize(band.lineRows.size() * lineSamples);
                    std::copy_n(reinterpret_cast<const uint16_t*>(cache->GetLine(j)), lineSamples,
                                band.lines.data() + (band.lineRows.size() - 1) * lineSamples);
                }
                const auto held =
                    std::lower_bound(band.lineRows.begin(), band.lineRows.end(), sourceRow);
                bandRow.lines[j] = static_cast<int>(held - band.lineRows.begin());
            }
            posY += stepY;
            ++band.count;
            ++nextRow;
        }
    };

    // Computes row i of a band on one of the threads; only the band's copies of the lines and
    // the thread's own weights are touched.
    const auto computeRow = [&](Band& band, int i, int thread) {
        const BandRow& bandRow = band.rows[i];
        RowWeights& rowWeights = weights[static_cast<size_t>(thread)];
        int64_t& weightedFraction = weightedFractions[static_cast<size_t>(thread)];
        if (bandRow.fraction != weightedFraction) {
            const double fracY = static_cast<double>(bandRow.fraction) / 65536.0;
            double wy[kMaxTaps];
            for (int k = 0; k < taps; ++k)
                wy[k] = Kernel(static_cast<double>(o + k) - fracY);
            NormaliseWeights(wy, taps);
            ComputeRowWeights(wy, columns, taps, channels, rowWeights);
            weightedFraction = bandRow.fraction;
        }
        const uint16_t* lines[kMaxTaps];
        for (int j = 0; j < taps; ++j)
            lines[j] = band.lines.data() + static_cast<size_t>(bandRow.lines[j]) * lineSamples;
        uint16_t* out = band.out.get() + static_cast<size_t>(i) * rowSamples;
        if (fixedResampler && rowWeights.fitsIn32Bits)
            fixedResampler(lines, columns, rowWeights.weights.data(), dw, out);
        else
            ResampleRowWide(lines, columns, rowWeights.weights.data(), dw, taps, channels, out);
    };
    const auto begin = [&](Band& band) {
        threads.Begin(band.count,
                      [&band, &computeRow](int i, int thread) { computeRow(band, i, thread); });
    };

    // The job's thread alone counts, polls and writes the rows in order. A row is counted pixel
    // by pixel as the job allows: a cancellation noticed at a pixel leaves that row unwritten,
    // as if it had stopped there.
    int currentRow = dy + cachedRows;
    bool stopped = false;
    const auto commit = [&](const Band& band) {
        for (int i = 0; i < band.count; ++i, ++currentRow) {
            for (int column = 0; column < dw; ++column) {
                if (job.IsCancelled()) {
                    stopped = true;
                    return;
                }
                m_pixelsDone.store(++pixelsDone, std::memory_order_relaxed);
            }
            uint16_t* rowOut = band.out.get() + static_cast<size_t>(i) * rowSamples;
            if (unsharp)
                unsharp->ProcessRow(currentRow, dw, rowOut);
            else
                destination.WriteRow(dx, dw, currentRow, rowOut);
        }
    };

    int slot = 0;
    gather(bands[slot]);
    begin(bands[slot]);
    for (;;) {
        threads.Wait();
        const Band& band = bands[slot];
        const bool more = !band.linesFailed && nextRow < dy + dh;
        if (more) {
            gather(bands[1 - slot]);
            begin(bands[1 - slot]);
        }
        commit(band);
        if (stopped || !more)
            break;
        slot = 1 - slot;
    }
    // Rows begun after a cancellation are dropped once the helpers are done with them.
    threads.Wait();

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
