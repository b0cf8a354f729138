#include "resize/FilterGeneralInterpolation.h"

#include "framework/Translations.h"
#include "imagelib/ImageAccessorBase.h"
#include "imagelib/IxaPoint.h"
#include "imagelib/IxaRect.h"
#include "imagelib/PreviewCache.h"
#include "imagelib/ScanLineCache.h"
#include "resize/ResizeBase.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/RowBand.h"
#include "resize/RowThreads.h"
#include "resize/UnsharpMaskPostProcess.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <new>
#include <numeric>
#include <vector>

namespace {

// Positions and steps are 16.16 fixed point: 16 bits of source pixel, 16 of fraction.
constexpr int kPositionShift16 = 16;
constexpr int64_t kPositionOne16 = int64_t{1} << kPositionShift16;
constexpr int64_t kFractionMask16 = kPositionOne16 - 1;
// The same one, for the positions computed from the rectangle in float and the fractions turned
// into distances in double.
constexpr float kPositionOne16F = static_cast<float>(kPositionOne16);
constexpr double kPositionOne16D = static_cast<double>(kPositionOne16);
constexpr double kWeightOne13 = 8192.0;
constexpr int kWeightShift13 = 13;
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
        source_ = &source;
        firstColumn_ = firstColumn;
        spanWidth_ = spanWidth;
        Invalidate();
    }

protected:
    void FetchLine(int row, std::uint8_t* destination) override {
        source_->ReadRow(firstColumn_, spanWidth_, row, reinterpret_cast<uint16_t*>(destination));
    }

private:
    ImageAccessorBase* source_ = nullptr;
    int firstColumn_ = 0;
    int spanWidth_ = 0;
};

namespace {

// Kernel objects are made on the GUI thread and, as a job's private copy, on the job's thread;
// the window lives from the first of them to the last.
std::shared_ptr<FilterGeneralInterpolation::SourceCache> ShareSourceCache() {
    static std::mutex lock;
    static std::weak_ptr<FilterGeneralInterpolation::SourceCache> shared;
    std::lock_guard<std::mutex> guard(lock);
    std::shared_ptr<FilterGeneralInterpolation::SourceCache> cache = shared.lock();
    if (!cache) {
        cache = std::make_shared<FilterGeneralInterpolation::SourceCache>();
        shared = cache;
    }
    return cache;
}

// The 16.16 step between the sample positions of neighbouring destination pixels.
int64_t Step16(float sourceExtent, int destinationExtent) {
    return static_cast<int64_t>(sourceExtent * kPositionOne16F /
                                static_cast<float>(destinationExtent));
}

// Columns at the same 16.16 fraction share their weights. Positions a step apart come back to
// a fraction after 65536 / gcd(step, 65536) columns, so a 4x enlargement has four phases and a
// ratio without a short period one per column, up to 65536.
int64_t PhaseCount(int64_t step16, int columns) {
    const int64_t fractionStep = step16 & kFractionMask16;
    const int64_t period =
        fractionStep == 0 ? 1 : kPositionOne16 / std::gcd(fractionStep, kPositionOne16);
    return std::min<int64_t>(columns, period);
}

// The tap nearest left of a position, counted from the tap the position's pixel lies on.
int FirstTap(int taps) {
    return -((taps - 1) >> 1);
}

// The normalised weights of the taps around a position with the given 16.16 fraction. A sum
// too small to divide by leaves the weights as the kernel gave them.
void TapWeights(const FilterGeneralInterpolation& kernel, int64_t fraction16, int taps,
                double* weights) {
    const double fraction = static_cast<double>(fraction16) / kPositionOne16D;
    const int firstTap = FirstTap(taps);
    for (int k = 0; k < taps; ++k)
        weights[k] = kernel.Kernel(static_cast<double>(firstTap + k) - fraction);
    double sum = 0.0;
    for (int k = 0; k < taps; ++k)
        sum += weights[k];
    if (sum < kMinimumWeightSum)
        return;
    const double scale = 1.0 / sum;
    for (int k = 0; k < taps; ++k)
        weights[k] *= scale;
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
    return static_cast<uint16_t>(std::clamp<int64_t>(accumulator >> kWeightShift13, 0, kSampleMax));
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

// The fixed-size resampler of a run on the given path, or none when only the wide one fits.
RowResampler PickRowResampler(int taps, int channels, FilterGeneralInterpolation::RowPath path) {
    const bool avx2 = path == FilterGeneralInterpolation::RowPath::Avx2;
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

// One resample of a rectangle, step by step: set-up, column plan, then band by band the job's
// thread gathers the source lines of the next band while all threads compute the rows of the
// previous one, which the job's thread then commits in order.
class FilterGeneralInterpolation::ResampleRun {
public:
    ResampleRun(FilterGeneralInterpolation& kernel, ImageAccessorBase& source,
                const IxaRectF& sourceRect, ImageAccessorBase& destination, const IxaRect& destRect,
                ResizeBase& job)
        : kernel_(kernel), cache_(*kernel.sourceCache_), source_(source), sourceRect_(sourceRect),
          destination_(destination), destRect_(destRect), job_(job), taps_(kernel.GetTaps()),
          channels_(source.GetChannelCount()) {}

    Result Execute(bool useCache, uint32_t cacheKey);

private:
    // Two bands: the helpers compute one while the job's thread commits the other.
    struct Band {
        explicit Band(size_t lineBytes, int taps) : lines(lineBytes, taps) {}
        RowBand lines;
        int64_t fractions[RowBand::kMaxRows] = {}; // the 16.16 fraction of each row
        bool linesFailed = false;
        std::unique_ptr<uint16_t[]> out;
    };

    bool IsValid() const;
    void SetUpPositions();
    bool SetUpSourceSpan();
    void SetUpUnsharpMask();
    bool PlanColumns();
    bool PrepareBands();
    void StartFromCachedRows(uint32_t cacheKey);
    Result ComputeRows();
    void GatherBand(Band& band);
    void BeginBand(Band& band);
    void ComputeRow(Band& band, int row, int thread);
    bool CommitBand(const Band& band);
    void CacheRows(uint32_t cacheKey);

    FilterGeneralInterpolation& kernel_;
    SourceCache& cache_;
    ImageAccessorBase& source_;
    const IxaRectF& sourceRect_;
    ImageAccessorBase& destination_;
    const IxaRect& destRect_;
    ResizeBase& job_;
    const int taps_;
    const int channels_;

    int64_t stepX_ = 0;
    int64_t stepY_ = 0;
    int64_t startX_ = 0;
    int64_t startY_ = 0;
    int64_t lineBytes_ = 0;
    size_t lineSamples_ = 0;
    size_t rowSamples_ = 0;
    // Sharpened rows lag behind the rows computed; absent without unsharp masking.
    std::unique_ptr<UnsharpMaskPostProcess> unsharp_;
    ColumnPlan columns_;
    RowResampler fixedResampler_ = nullptr;
    std::unique_ptr<RowThreads> threads_;
    // Per thread: the weights of the last row fraction it computed.
    std::vector<RowWeights> weights_;
    std::vector<int64_t> weightedFractions_;
    std::vector<Band> bands_;

    PreviewCache* previewCache_ = nullptr;
    int cachedRows_ = 0;
    uint64_t pixelsDone_ = 0;
    int64_t posY_ = 0;
    int lastRowLoaded_ = kNoRowLoaded;
    int nextRow_ = 0;    // the next row to gather
    int currentRow_ = 0; // the next row to commit
};

FilterGeneralInterpolation::Result
FilterGeneralInterpolation::ResampleRun::Execute(bool useCache, uint32_t cacheKey) {
    if (destRect_.width <= 0 || destRect_.height <= 0)
        return Result::NothingToResize;
    if (!IsValid())
        return Result::Failed;
    SetUpPositions();
    if (!SetUpSourceSpan())
        return Result::Failed;
    SetUpUnsharpMask();
    if (!PlanColumns() || !PrepareBands())
        return Result::Failed;
    previewCache_ = useCache ? GetPreviewCache() : nullptr;
    StartFromCachedRows(cacheKey);
    const Result result = ComputeRows();
    CacheRows(cacheKey);
    return result;
}

// The row buffers hold the source's channels, which the destination must take as they are.
bool FilterGeneralInterpolation::ResampleRun::IsValid() const {
    return taps_ >= 1 && taps_ <= kMaxTaps && channels_ >= 1 && channels_ <= kMaxChannels &&
           destination_.GetChannelCount() == channels_ && std::isfinite(sourceRect_.x) &&
           std::isfinite(sourceRect_.y) && sourceRect_.width >= 0.0f && sourceRect_.height >= 0.0f;
}

// 16.16 positions and steps, in 64 bits so that sources beyond 32767 pixels do not overflow.
void FilterGeneralInterpolation::ResampleRun::SetUpPositions() {
    stepY_ = Step16(sourceRect_.height, destRect_.height);
    stepX_ = Step16(sourceRect_.width, destRect_.width);
    startX_ = static_cast<int64_t>(std::floor(kPositionOne16F * sourceRect_.x) +
                                   static_cast<double>(stepX_ - kPositionOne16) * 0.5);
    startY_ = static_cast<int64_t>(std::floor(kPositionOne16F * sourceRect_.y) +
                                   static_cast<double>(stepY_ - kPositionOne16) * 0.5);
}

// The span covers every column the last pixel of a row reads, also for fractional rectangles,
// where the width alone falls one column short.
bool FilterGeneralInterpolation::ResampleRun::SetUpSourceSpan() {
    const int64_t firstColumn = (startX_ >> kPositionShift16) + FirstTap(taps_);
    const int64_t spanFromWidth =
        static_cast<int64_t>(std::floor(sourceRect_.x + sourceRect_.width)) -
        static_cast<int64_t>(std::floor(sourceRect_.x)) + taps_;
    const int64_t spanFromSteps =
        (((startX_ & kFractionMask16) + static_cast<int64_t>(destRect_.width - 1) * stepX_) >>
         kPositionShift16) +
        taps_;
    const int64_t spanWidth = std::max(spanFromWidth, spanFromSteps);
    lineBytes_ = spanWidth * channels_ * static_cast<int64_t>(sizeof(uint16_t));
    if (spanWidth <= 0 || lineBytes_ > INT_MAX || firstColumn < INT_MIN || firstColumn > INT_MAX)
        return false;
    lineSamples_ = static_cast<size_t>(spanWidth) * static_cast<size_t>(channels_);
    rowSamples_ = static_cast<size_t>(destRect_.width) * static_cast<size_t>(channels_);
    cache_.SetUp(source_, static_cast<int>(firstColumn), static_cast<int>(spanWidth));
    return true;
}

void FilterGeneralInterpolation::ResampleRun::SetUpUnsharpMask() {
    if (!kernel_.IsOnByKey("nousm"))
        return;
    unsharp_ = std::make_unique<UnsharpMaskPostProcess>(destination_);
    unsharp_->SetIntensity(kernel_.GetValueByKey("in") * kUnsharpScale);
    unsharp_->SetRadius(kernel_.GetValueByKey("ra") * kUnsharpScale);
    unsharp_->Prepare(destRect_, destination_.GetFormat16());
}

bool FilterGeneralInterpolation::ResampleRun::PlanColumns() {
    const int dw = destRect_.width;
    std::vector<int32_t> phaseOfFraction(static_cast<size_t>(kFractionMask16) + 1, -1);
    columns_.sampleOffset.resize(static_cast<size_t>(dw));
    columns_.phase.resize(static_cast<size_t>(dw));
    int64_t posX = startX_ & kFractionMask16;
    for (int column = 0; column < dw; ++column) {
        const int64_t fraction = posX & kFractionMask16;
        const int64_t colX = posX >> kPositionShift16;
        posX += stepX_;
        int32_t& phase = phaseOfFraction[static_cast<size_t>(fraction)];
        if (phase < 0) {
            phase = columns_.phaseCount++;
            double wx[kMaxTaps];
            TapWeights(kernel_, fraction, taps_, wx);
            columns_.phaseWeights.insert(columns_.phaseWeights.end(), wx, wx + taps_);
        }
        columns_.phase[static_cast<size_t>(column)] = phase;
        const int64_t offset = colX * channels_;
        if (offset > INT_MAX)
            return false;
        columns_.sampleOffset[static_cast<size_t>(column)] = static_cast<int32_t>(offset);
    }
    fixedResampler_ = PickRowResampler(taps_, channels_, kernel_.rowPath_);
    return true;
}

bool FilterGeneralInterpolation::ResampleRun::PrepareBands() {
    threads_ = std::make_unique<RowThreads>(RowThreads::HelperCount());
    const auto threadCount = static_cast<size_t>(threads_->GetThreadCount());
    weights_.resize(threadCount);
    weightedFractions_.assign(threadCount, -1);
    bands_.reserve(2);
    for (int i = 0; i < 2; ++i) {
        Band& band = bands_.emplace_back(static_cast<size_t>(lineBytes_), taps_);
        band.out.reset(new (std::nothrow) uint16_t[rowSamples_ * RowBand::kMaxRows]);
        if (!band.out)
            return false;
    }
    return true;
}

// Rows a preview of the same rectangles left in the cache are written from it and not computed.
void FilterGeneralInterpolation::ResampleRun::StartFromCachedRows(uint32_t cacheKey) {
    if (previewCache_)
        cachedRows_ = std::clamp(
            previewCache_->Get(destination_, IxaPoint(destRect_.x, destRect_.y), cacheKey), 0,
            destRect_.height);
    pixelsDone_ = static_cast<uint64_t>(cachedRows_) * static_cast<uint64_t>(destRect_.width);
    kernel_.pixelsDone_.store(pixelsDone_, std::memory_order_relaxed);
    kernel_.pixelsTotal_.store(static_cast<uint64_t>(destRect_.height) *
                                   static_cast<uint64_t>(destRect_.width),
                               std::memory_order_relaxed);
    posY_ = startY_ + static_cast<int64_t>(FirstTap(taps_)) * kPositionOne16 +
            static_cast<int64_t>(cachedRows_) * stepY_;
    nextRow_ = destRect_.y + cachedRows_;
    currentRow_ = nextRow_;
}

FilterGeneralInterpolation::Result FilterGeneralInterpolation::ResampleRun::ComputeRows() {
    const int endRow = destRect_.y + destRect_.height;
    int slot = 0;
    GatherBand(bands_[slot]);
    BeginBand(bands_[slot]);
    Result result = Result::Completed;
    for (;;) {
        threads_->Wait();
        const Band& band = bands_[slot];
        const bool more = !band.linesFailed && nextRow_ < endRow;
        if (more) {
            GatherBand(bands_[1 - slot]);
            BeginBand(bands_[1 - slot]);
        }
        if (!CommitBand(band)) {
            result = Result::Cancelled;
            break;
        }
        if (!more) {
            if (band.linesFailed)
                result = Result::Failed;
            break;
        }
        slot = 1 - slot;
    }
    // Rows begun after a cancellation are dropped once the helpers are done with them.
    threads_->Wait();
    return result;
}

// Copies the source lines of the next rows into a band through the process-wide line window;
// only the job's thread does this.
void FilterGeneralInterpolation::ResampleRun::GatherBand(Band& band) {
    const int endRow = destRect_.y + destRect_.height;
    band.lines.Clear();
    band.linesFailed = false;
    while (nextRow_ < endRow) {
        const int rowY = static_cast<int>(posY_ >> kPositionShift16);
        if (!band.lines.CanTake(rowY))
            break;
        if (rowY != lastRowLoaded_) {
            if (!cache_.MoveTo(rowY, static_cast<int>(lineBytes_), taps_)) {
                band.linesFailed = true;
                break;
            }
            lastRowLoaded_ = rowY;
        }
        band.fractions[band.lines.GetRowCount()] = posY_ & kFractionMask16;
        band.lines.AddRow(rowY, cache_.GetLines());
        posY_ += stepY_;
        ++nextRow_;
    }
}

void FilterGeneralInterpolation::ResampleRun::BeginBand(Band& band) {
    threads_->Begin(band.lines.GetRowCount(),
                    [this, &band](int row, int thread) { ComputeRow(band, row, thread); });
}

// Computes one row of a band on one of the threads; only the band's copies of the lines and the
// thread's own weights are touched.
void FilterGeneralInterpolation::ResampleRun::ComputeRow(Band& band, int row, int thread) {
    RowWeights& rowWeights = weights_[static_cast<size_t>(thread)];
    int64_t& weightedFraction = weightedFractions_[static_cast<size_t>(thread)];
    const int64_t fraction = band.fractions[row];
    if (fraction != weightedFraction) {
        double wy[kMaxTaps];
        TapWeights(kernel_, fraction, taps_, wy);
        ComputeRowWeights(wy, columns_, taps_, channels_, rowWeights);
        weightedFraction = fraction;
    }
    const uint16_t* lines[kMaxTaps];
    for (int j = 0; j < taps_; ++j)
        lines[j] = reinterpret_cast<const uint16_t*>(band.lines.GetLine(row, j));
    uint16_t* out = band.out.get() + static_cast<size_t>(row) * rowSamples_;
    if (fixedResampler_ && rowWeights.fitsIn32Bits)
        fixedResampler_(lines, columns_, rowWeights.weights.data(), destRect_.width, out);
    else
        ResampleRowWide(lines, columns_, rowWeights.weights.data(), destRect_.width, taps_,
                        channels_, out);
}

// The job's thread alone counts, polls and writes the rows in order. A row is counted pixel by
// pixel as the job allows: a cancellation noticed at a pixel leaves that row unwritten, as if it
// had stopped there. False once cancelled.
bool FilterGeneralInterpolation::ResampleRun::CommitBand(const Band& band) {
    const int dw = destRect_.width;
    if (unsharp_)
        unsharp_->SharpenAhead(currentRow_, band.lines.GetRowCount(), dw, band.out.get(),
                               rowSamples_);
    for (int i = 0; i < band.lines.GetRowCount(); ++i, ++currentRow_) {
        for (int column = 0; column < dw; ++column) {
            if (job_.IsCancelled())
                return false;
            kernel_.pixelsDone_.store(++pixelsDone_, std::memory_order_relaxed);
        }
        uint16_t* rowOut = band.out.get() + static_cast<size_t>(i) * rowSamples_;
        if (unsharp_)
            unsharp_->ProcessRow(currentRow_, dw, rowOut);
        else
            destination_.WriteRow(destRect_.x, dw, currentRow_, rowOut);
    }
    return true;
}

// Sharpened rows lag behind the rows computed, so only a whole sharpened result is cached.
void FilterGeneralInterpolation::ResampleRun::CacheRows(uint32_t cacheKey) {
    if (!previewCache_)
        return;
    const int rowsDone = currentRow_ - destRect_.y;
    if (rowsDone > cachedRows_ && (rowsDone == destRect_.height || !unsharp_))
        previewCache_->Put(destination_,
                           IxaRect(destRect_.x, destRect_.y, destRect_.width, rowsDone), cacheKey);
}

FilterGeneralInterpolation::FilterGeneralInterpolation()
    : sourceCache_(ShareSourceCache()), rowPath_(AvailableRowPaths().back()) {}

FilterGeneralInterpolation::~FilterGeneralInterpolation() = default;

bool FilterGeneralInterpolation::SetRowPath(RowPath path) {
    if (!IsRowPathAvailable(path))
        return false;
    rowPath_ = path;
    return true;
}

float FilterGeneralInterpolation::GetProgress() const {
    const uint64_t total = pixelsTotal_.load(std::memory_order_relaxed);
    // Polled before the run has counted its pixels: nothing is done yet.
    if (total == 0)
        return 0.0f;
    const uint64_t done = pixelsDone_.load(std::memory_order_relaxed);
    return static_cast<float>(done) / static_cast<float>(total);
}

uint64_t FilterGeneralInterpolation::GetRowMemoryBytes(int sourceWidth, int destinationWidth,
                                                       int channels) const {
    if (sourceWidth <= 0 || destinationWidth <= 0 || channels <= 0)
        return 0;
    const auto taps = static_cast<uint64_t>(GetTaps());
    const auto threads = static_cast<uint64_t>(RowThreads::HelperCount()) + 1;
    const auto samples = static_cast<uint64_t>(channels);
    const auto columns = static_cast<uint64_t>(destinationWidth);
    // Source lines as wide as the source and the taps: the window's, and the copies two bands
    // hold, in buffers that grow to twice the lines they once held.
    const uint64_t lineBytes =
        (static_cast<uint64_t>(sourceWidth) + taps) * samples * sizeof(uint16_t);
    const uint64_t bandLines =
        std::min<uint64_t>(RowBand::kMaxLines, static_cast<uint64_t>(RowBand::kMaxRows) * taps);
    const uint64_t sourceBytes = (taps + 2 * 2 * bandLines) * lineBytes;
    // The column plan, and every thread's weights for each phase.
    const auto phases = static_cast<uint64_t>(
        PhaseCount(Step16(static_cast<float>(sourceWidth), destinationWidth), destinationWidth));
    const uint64_t planBytes = static_cast<uint64_t>(kPositionOne16) * sizeof(int32_t) +
                               columns * 2 * sizeof(int32_t) + phases * taps * sizeof(double);
    const uint64_t weightBytes = threads * phases * taps * taps * samples * sizeof(int32_t);
    // The computed rows of two bands.
    const uint64_t bandBytes =
        2 * static_cast<uint64_t>(RowBand::kMaxRows) * columns * samples * sizeof(uint16_t);
    uint64_t bytes = sourceBytes + planBytes + weightBytes + bandBytes;
    if (IsOnByKey("nousm"))
        bytes += UnsharpMaskPostProcess::RowMemoryBytes(GetValueByKey("ra") * kUnsharpScale,
                                                        GetValueByKey("in") * kUnsharpScale,
                                                        destinationWidth, channels);
    return bytes;
}

void FilterGeneralInterpolation::Apply(ImageAccessorBase& source, const IxaRectF& sourceRect,
                                       ImageAccessorBase& destination, const IxaRect& destRect,
                                       FilterDoc*, ResizeBase& job, bool useCache,
                                       uint32_t cacheKey) {
    // A save job counts the rows it receives and a preview shows what arrived, so the outcome
    // needs no further report here.
    Resample(source, sourceRect, destination, destRect, job, useCache, cacheKey);
}

FilterGeneralInterpolation::Result
FilterGeneralInterpolation::Resample(ImageAccessorBase& source, const IxaRectF& sourceRect,
                                     ImageAccessorBase& destination, const IxaRect& destRect,
                                     ResizeBase& job, bool useCache, uint32_t cacheKey) {
    ResampleRun run(*this, source, sourceRect, destination, destRect, job);
    return run.Execute(useCache, cacheKey);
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
