#include "resize/UnsharpMaskPostProcess.h"

#include "imagelib/ImageAccessorBase.h"
#include "imagelib/IxaRandom.h"
#include "imagelib/PixelFormat.h"
#include "resize/CheckedArray.h"
#include "resize/RowThreads.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

constexpr uint32_t kNoiseSeed = 0x7ACE5C1D;
constexpr int32_t kNoiseMin = -4000;
constexpr int32_t kNoiseEnd = 4001;
constexpr double kMinimumSetting = 0.01;
constexpr double kRadiusRoundUp = 0.99;
constexpr double kGaussianSpread = 3.0;
constexpr int32_t kWeightOne12 = 4096;
// A sharpened value may move at most 20 % of the way from the local extreme to the range's end.
constexpr int32_t kOvershootKeep12 = 3276; // trunc(4096 x 0.8)
constexpr int kNoiseRowSeedStep = 139;
constexpr int kWeightShift12 = 12;
constexpr int kMinMaxReach = 2; // the minimum and maximum look at the 5 x 5 centre
constexpr int64_t kSampleMax16 = 65535;
// A row is cut into about this many runs of columns, each of kMinRunPixels to kMaxRunPixels.
constexpr int64_t kRunsPerRow = 16;
constexpr int64_t kMinRunPixels = 64;
constexpr int64_t kMaxRunPixels = 4096;
// Rows SharpenAhead takes at once, and the memory its rows and theirs may hold.
constexpr size_t kMaxRowsAhead = 16;
constexpr size_t kAheadBudgetBytes = size_t{64} << 20;

bool IsSharpening(double radius, double intensity) {
    return radius >= kMinimumSetting && intensity >= kMinimumSetting;
}

int32_t KernelRadius(double radius) {
    return static_cast<int32_t>(std::trunc(radius + kRadiusRoundUp));
}

// A ring slot holds a row with r pixels of margin on each side.
size_t RingRowSamples(int64_t width, int32_t r, int32_t channels) {
    return (static_cast<size_t>(width) + 2 * static_cast<size_t>(r)) *
           static_cast<size_t>(channels);
}

int RowsAheadFor(size_t rowBytes) {
    return static_cast<int>(std::min(kMaxRowsAhead, kAheadBudgetBytes / (2 * rowBytes)));
}

// A row is cut into runs of columns, enough of them to share a wide row among the cores, each
// short enough that the sums of a run stay in the nearest cache, and never more than the
// helpers can take at once.
int64_t RunPixelsFor(int64_t width, int rowsAhead, int32_t r) {
    const int64_t run =
        std::clamp<int64_t>((width + kRunsPerRow - 1) / kRunsPerRow, kMinRunPixels, kMaxRunPixels);
    // SharpenAhead hands out the runs of all the rows it computes at once.
    const int64_t maxRunsPerRow = RowThreads::kMaxItems / (rowsAhead + r + 1);
    return std::max<int64_t>(run, (width + maxRunsPerRow - 1) / maxRunsPerRow);
}

bool SharesRuns(int64_t width, int64_t run, int rowsAhead) {
    return width > run || rowsAhead > 1;
}

} // namespace

const int32_t* GetNoiseTable() {
    static const std::unique_ptr<int32_t[]> table = [] {
        auto values = std::make_unique<int32_t[]>(kNoiseTableSize);
        IxaRandom random(kNoiseSeed);
        for (int i = 0; i < kNoiseTableSize; ++i)
            values[i] = random.Range(kNoiseMin, kNoiseEnd);
        return values;
    }();
    return table.get();
}

UnsharpMaskPostProcess::UnsharpMaskPostProcess(ImageAccessorBase& destination)
    : rowPath_(AvailableRowPaths().back()), destination_(destination) {
    GetNoiseTable();
}

UnsharpMaskPostProcess::~UnsharpMaskPostProcess() = default;

void UnsharpMaskPostProcess::Prepare(const IxaRect& rect, PixelFormat format) {
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    channels_ = info.channels;
    bitsPerChannel_ = info.bitsPerChannel;
    const double noise = std::clamp(noise_, 0.0, 1.0);
    noiseAmplitude_ = static_cast<int32_t>(std::trunc(noise * std::ldexp(1.0, bitsPerChannel_)));
    rect_ = rect;
    lastRow_ = kNoRowYet;
    enabled_ = false;

    if (!IsSharpening(radius_, intensity_))
        return;
    r_ = KernelRadius(radius_);
    if (rect.height < r_ || rect.width <= 0 || channels_ <= 0)
        return;
    size_ = 2 * r_ + 1;

    // Gaussian weights, then the mask: minus the blurred image, plus the sharpened centre.
    const size_t cells = static_cast<size_t>(size_) * static_cast<size_t>(size_);
    std::unique_ptr<double[]> gauss(new (std::nothrow) double[cells]);
    kernel_.reset(new (std::nothrow) int32_t[cells]);
    if (!gauss || !kernel_)
        return;
    const double a = kGaussianSpread / (radius_ * radius_);
    double sum = 0.0;
    for (int i = 0; i < size_; ++i) {
        const double dy = i - r_;
        for (int j = 0; j < size_; ++j) {
            const double dx = j - r_;
            const double g = std::exp(-a * (dx * dx)) * std::exp(-a * (dy * dy));
            gauss[static_cast<size_t>(i * size_ + j)] = g;
            sum += g;
        }
    }
    const size_t centre = static_cast<size_t>(r_ * size_ + r_);
    for (size_t k = 0; k < cells; ++k) {
        double w = -(intensity_ / sum) * gauss[k];
        if (k == centre)
            w += intensity_ + 1.0;
        kernel_[k] = static_cast<int32_t>(std::trunc(w * kWeightOne12));
    }
    intensity_ += 1.0;
    int64_t absoluteSum = 0;
    for (size_t k = 0; k < cells; ++k)
        absoluteSum += std::abs(int64_t{kernel_[k]});
    // Every partial sum of a pixel stays below 2^31 when the weights' absolute sum times the
    // largest sample does.
    sumsFit32Bits_ = absoluteSum * kSampleMax16 <= INT32_MAX;

    if (!PrepareRing(rect) || !PrepareRuns(rect)) {
        Free();
        return;
    }
    enabled_ = true;
}

// One slot per row of the kernel and per row taken ahead, each as wide as the rectangle plus r
// pixels on either side, in 16-bit samples whatever the format's own sample size, and the output
// rows. Rows taken ahead are kept within a memory budget.
bool UnsharpMaskPostProcess::PrepareRing(const IxaRect& rect) {
    rowSamples_ = RingRowSamples(rect.width, r_, channels_);
    rowsAhead_ = RowsAheadFor(rowSamples_ * sizeof(uint16_t));
    ringRows_ = size_ + rowsAhead_;
    ring_ = MakeCheckedArray<uint16_t>(rowSamples_ * static_cast<size_t>(ringRows_));
    outputRow_ = MakeCheckedArray<uint16_t>(rowSamples_);
    if (rowsAhead_ > 0) {
        aheadOutputs_ =
            MakeCheckedArray<uint16_t>(rowSamples_ * static_cast<size_t>(rowsAhead_ + r_));
        if (!aheadOutputs_)
            rowsAhead_ = 0;
    }
    rowsReceived_ = 0;
    rowsStored_ = 0;
    aheadCount_ = 0;
    return ring_ && outputRow_;
}

bool UnsharpMaskPostProcess::PrepareRuns(const IxaRect& rect) {
    const int64_t width = rect.width;
    const int64_t run = RunPixelsFor(width, rowsAhead_, r_);
    runPixels_ = static_cast<int>(run);
    const int helpers = SharesRuns(width, run, rowsAhead_) ? RowThreads::HelperCount() : 0;
    threads_ = helpers > 0 ? std::make_unique<RowThreads>(helpers) : nullptr;
    const int threadCount = threads_ ? threads_->GetThreadCount() : 1;
    const size_t samples = static_cast<size_t>(run) * static_cast<size_t>(channels_);
    const size_t windowSamples =
        samples + static_cast<size_t>(2 * kMinMaxReach) * static_cast<size_t>(channels_);
    runScratch_.resize(static_cast<size_t>(threadCount));
    for (RunScratch& scratch : runScratch_) {
        if (sumsFit32Bits_)
            scratch.sums = MakeCheckedArray<int32_t>(samples);
        else
            scratch.wideSums = MakeCheckedArray<int64_t>(samples);
        scratch.columnLows = MakeCheckedArray<int32_t>(windowSamples);
        scratch.columnHighs = MakeCheckedArray<int32_t>(windowSamples);
        if ((!scratch.sums && !scratch.wideSums) || !scratch.columnLows || !scratch.columnHighs)
            return false;
    }
    lines_.assign(static_cast<size_t>(size_) * static_cast<size_t>(rowsAhead_ + r_ + 1), nullptr);
    return true;
}

uint64_t UnsharpMaskPostProcess::RowMemoryBytes(double radius, double intensity, int width,
                                                int channels) {
    if (!IsSharpening(radius, intensity) || width <= 0 || channels <= 0)
        return 0;
    const int32_t r = KernelRadius(radius);
    const uint64_t size = 2 * static_cast<uint64_t>(r) + 1;
    const uint64_t rowBytes = RingRowSamples(width, r, channels) * sizeof(uint16_t);
    const int rowsAhead = RowsAheadFor(static_cast<size_t>(rowBytes));
    const auto ahead = static_cast<uint64_t>(rowsAhead);
    // The ring, the output row, the rows sharpened ahead, and the row noise is added in.
    const uint64_t rows = size + ahead + 1 + (ahead > 0 ? ahead + static_cast<uint64_t>(r) : 0) + 1;
    const int64_t run = RunPixelsFor(width, rowsAhead, r);
    const uint64_t threads = SharesRuns(width, run, rowsAhead)
                                 ? static_cast<uint64_t>(RowThreads::HelperCount()) + 1
                                 : 1;
    const uint64_t runSamples = static_cast<uint64_t>(run) * static_cast<uint64_t>(channels);
    const uint64_t windowSamples =
        runSamples + static_cast<uint64_t>(2 * kMinMaxReach) * static_cast<uint64_t>(channels);
    const uint64_t scratchBytes =
        runSamples * sizeof(int64_t) + 2 * windowSamples * sizeof(int32_t);
    const uint64_t kernelBytes = size * size * (sizeof(double) + sizeof(int32_t));
    const uint64_t lineBytes = size * (ahead + static_cast<uint64_t>(r) + 1) * sizeof(void*);
    return rows * rowBytes + threads * scratchBytes + kernelBytes + lineBytes;
}

bool UnsharpMaskPostProcess::SetRowPath(RowPath path) {
    if (!IsRowPathAvailable(path))
        return false;
    rowPath_ = path;
    return true;
}

void UnsharpMaskPostProcess::Free() {
    threads_.reset();
    runScratch_.clear();
    ring_.reset();
    outputRow_.reset();
    aheadOutputs_.reset();
    kernel_.reset();
}

void UnsharpMaskPostProcess::ProcessRow(int row, int width, const uint16_t* pixels) {
    const int y = row - rect_.y;
    if (!enabled_ || !ring_) {
        WriteOutputRow(y, width, pixels);
        return;
    }
    width = std::clamp(width, 0, rect_.width);
    if (lastRow_ == kNoRowYet)
        firstRow_ = y;
    lastRow_ = y;
    // A row SharpenAhead took is in the ring already.
    const int64_t received = rowsReceived_;
    if (received == rowsStored_)
        PushRow(pixels, width);
    ++rowsReceived_;
    // Each row completes the output row r rows above it. Rows above the first received row
    // repeat it, and the rectangle's last row also completes the r rows above it, below which
    // it repeats.
    const int extra = y == rect_.height - 1 ? r_ : 0;
    for (int k = 0; k <= extra; ++k) {
        const int output = y - r_ + k;
        if (output < firstRow_)
            continue;
        const int64_t centre = received - r_ + k;
        const uint16_t* sharpened = RowSharpenedAhead(centre, width);
        if (!sharpened) {
            SharpenRows(centre, 1, received, width, outputRow_.get(), 0);
            sharpened = outputRow_.get();
        }
        WriteOutputRow(output, width, sharpened);
    }
}

// The announced rows go into the ring behind the received ones; the output rows they complete
// are those whose lowest row they reach, and at the rectangle's end the rows below it too.
void UnsharpMaskPostProcess::SharpenAhead(int row, int count, int width, const uint16_t* rows,
                                          size_t stride) {
    width = std::clamp(width, 0, rect_.width);
    count = std::min(count, rowsAhead_);
    const bool follows = lastRow_ == kNoRowYet || row == rect_.y + lastRow_ + 1;
    if (!enabled_ || !ring_ || count <= 0 || rowsStored_ != rowsReceived_ || !follows)
        return;
    for (int i = 0; i < count; ++i)
        PushRow(rows + static_cast<size_t>(i) * stride, width);
    const int64_t last = rowsStored_ - 1;
    const bool reachesEnd = row - rect_.y + count - 1 == rect_.height - 1;
    const int64_t first = std::max<int64_t>(rowsReceived_ - r_, 0);
    const int64_t end = reachesEnd ? last + 1 : last - r_ + 1;
    aheadFirst_ = first;
    aheadCount_ = static_cast<int>(std::max<int64_t>(end - first, 0));
    aheadWidth_ = width;
    if (aheadCount_ > 0)
        SharpenRows(first, aheadCount_, last, width, aheadOutputs_.get(), rowSamples_);
}

const uint16_t* UnsharpMaskPostProcess::RowSharpenedAhead(int64_t centre, int width) const {
    if (width != aheadWidth_ || centre < aheadFirst_ || centre >= aheadFirst_ + aheadCount_)
        return nullptr;
    return aheadOutputs_.get() + static_cast<size_t>(centre - aheadFirst_) * rowSamples_;
}

// Widens a row for the ring: the first pixel r times, the row, then the last pixel r times.
void UnsharpMaskPostProcess::PushRow(const uint16_t* pixels, int width) {
    uint16_t* line = ring_.get() + static_cast<size_t>(rowsStored_ % ringRows_) * rowSamples_;
    ++rowsStored_;
    const size_t channels = static_cast<size_t>(channels_);
    if (width <= 0)
        return;
    for (int i = 0; i < r_; ++i)
        std::copy(pixels, pixels + channels, line + static_cast<size_t>(i) * channels);
    std::copy(pixels, pixels + static_cast<size_t>(width) * channels,
              line + static_cast<size_t>(r_) * channels);
    const uint16_t* lastPixel = pixels + static_cast<size_t>(width - 1) * channels;
    for (int i = 0; i < r_; ++i)
        std::copy(lastPixel, lastPixel + channels,
                  line + (static_cast<size_t>(r_ + width + i)) * channels);
}

void UnsharpMaskPostProcess::GatherLines(int64_t centre, int64_t last,
                                         const uint16_t** lines) const {
    for (int i = 0; i < size_; ++i) {
        const int64_t received = std::clamp<int64_t>(centre - r_ + i, 0, last);
        lines[i] = ring_.get() + static_cast<size_t>(received % ringRows_) * rowSamples_;
    }
}

namespace {

// What a run of columns reads and where its results go. Offsets and counts are in samples.
template <class Sum> struct RunArguments {
    const uint16_t* const* lines; // the kernel's rows, with their margins
    size_t offset;                // of the run's first sample in a line without margin
    const int32_t* kernel;
    int r;
    size_t channels;
    size_t samples;
    int32_t full;
    Sum* sums;
    int32_t* columnLows;
    int32_t* columnHighs;
    uint16_t* out; // the run's first output sample
};

// Sums of kernel weight x sample over the run, cell by cell of the kernel, so that the loop runs
// along the row's contiguous samples; integer sums give the same value in any order, and a cell
// of weight 0 adds nothing.
template <class Sum>
inline __attribute__((always_inline)) void AccumulateKernel(const RunArguments<Sum>& run) {
    const int size = 2 * run.r + 1;
    std::fill(run.sums, run.sums + run.samples, Sum{0});
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            const Sum weight = run.kernel[i * size + j];
            if (weight == 0)
                continue;
            const uint16_t* line =
                run.lines[i] + run.offset + static_cast<size_t>(j) * run.channels;
            Sum* sums = run.sums;
            for (size_t e = 0; e < run.samples; ++e)
                sums[e] += weight * static_cast<Sum>(line[e]);
        }
    }
}

// The extremes over the centre rows, column by column, from the first column the centre cells
// of the run's first pixel reach; then over the centre columns of each pixel, which bound the
// sharpened value.
template <int Reach, class Sum>
inline __attribute__((always_inline)) void LimitToLocalRange(const RunArguments<Sum>& run) {
    const size_t windowSamples = run.samples + static_cast<size_t>(2 * Reach) * run.channels;
    const size_t firstColumn = run.offset + static_cast<size_t>(run.r - Reach) * run.channels;
    int32_t* lows = run.columnLows;
    int32_t* highs = run.columnHighs;
    std::fill(lows, lows + windowSamples, run.full);
    std::fill(highs, highs + windowSamples, 0);
    for (int i = run.r - Reach; i <= run.r + Reach; ++i) {
        const uint16_t* line = run.lines[i] + firstColumn;
        for (size_t e = 0; e < windowSamples; ++e) {
            lows[e] = std::min(lows[e], static_cast<int32_t>(line[e]));
            highs[e] = std::max(highs[e], static_cast<int32_t>(line[e]));
        }
    }
    const int32_t highBase = (kWeightOne12 - kOvershootKeep12) * run.full;
    for (size_t e = 0; e < run.samples; ++e) {
        int32_t lowest = lows[e];
        int32_t highest = highs[e];
        for (int j = 1; j <= 2 * Reach; ++j) {
            lowest = std::min(lowest, lows[e + static_cast<size_t>(j) * run.channels]);
            highest = std::max(highest, highs[e + static_cast<size_t>(j) * run.channels]);
        }
        const int32_t lo = (lowest * kOvershootKeep12) >> kWeightShift12;
        const int32_t hi = (highest * kOvershootKeep12 + highBase) >> kWeightShift12;
        const Sum value = run.sums[e] >> kWeightShift12;
        run.out[e] = static_cast<uint16_t>(value < lo ? lo : (value > hi ? hi : value));
    }
}

template <int Reach, class Sum>
inline __attribute__((always_inline)) void SharpenRunBody(const RunArguments<Sum>& run) {
    AccumulateKernel(run);
    LimitToLocalRange<Reach>(run);
}

template <int Reach, class Sum> void SharpenRunBaseline(const RunArguments<Sum>& run) {
    SharpenRunBody<Reach>(run);
}

// Integer arithmetic gives the same bits with wider vectors.
template <int Reach, class Sum>
__attribute__((target("avx2"))) void SharpenRunAvx2(const RunArguments<Sum>& run) {
    SharpenRunBody<Reach>(run);
}

template <class Sum> void SharpenRun(const RunArguments<Sum>& run, RowPath path) {
    const bool avx2 = path == RowPath::Avx2;
    if (run.r >= kMinMaxReach)
        (avx2 ? SharpenRunAvx2<kMinMaxReach, Sum> : SharpenRunBaseline<kMinMaxReach, Sum>)(run);
    else
        (avx2 ? SharpenRunAvx2<1, Sum> : SharpenRunBaseline<1, Sum>)(run);
}

} // namespace

// Every run of every output row is one item for the threads.
void UnsharpMaskPostProcess::SharpenRows(int64_t first, int count, int64_t last, int width,
                                         uint16_t* out, size_t stride) {
    for (int i = 0; i < count; ++i)
        GatherLines(first + i, last, lines_.data() + static_cast<size_t>(i) * size_);
    const int runs = (width + runPixels_ - 1) / runPixels_;
    const auto compute = [this, width, runs, out, stride](int item, int thread) {
        const int output = item / runs;
        const int firstPixel = item % runs * runPixels_;
        ComputeRun(lines_.data() + static_cast<size_t>(output) * size_, firstPixel,
                   std::min(runPixels_, width - firstPixel),
                   out + static_cast<size_t>(output) * stride,
                   runScratch_[static_cast<size_t>(thread)]);
    };
    const int items = runs * count;
    if (threads_ && items > 1) {
        threads_->Run(items, compute);
        return;
    }
    for (int item = 0; item < items; ++item)
        compute(item, 0);
}

void UnsharpMaskPostProcess::ComputeRun(const uint16_t* const* lines, int firstPixel, int pixels,
                                        uint16_t* out, RunScratch& scratch) {
    const size_t channels = static_cast<size_t>(channels_);
    const size_t offset = static_cast<size_t>(firstPixel) * channels;
    const int32_t full = (1 << bitsPerChannel_) - 1;
    const size_t samples = static_cast<size_t>(pixels) * channels;
    out += offset;
    if (sumsFit32Bits_) {
        SharpenRun(RunArguments<int32_t>{lines, offset, kernel_.get(), r_, channels, samples, full,
                                         scratch.sums.get(), scratch.columnLows.get(),
                                         scratch.columnHighs.get(), out},
                   rowPath_);
    } else {
        SharpenRun(RunArguments<int64_t>{lines, offset, kernel_.get(), r_, channels, samples, full,
                                         scratch.wideSums.get(), scratch.columnLows.get(),
                                         scratch.columnHighs.get(), out},
                   rowPath_);
    }
}

void UnsharpMaskPostProcess::WriteOutputRow(int y, int width, const uint16_t* row) {
    const uint16_t* out = row;
    const size_t samples = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(channels_);
    if (noiseAmplitude_ != 0 && samples > 0) {
        if (scratchSamples_ < samples) {
            scratch_.reset(new (std::nothrow) uint16_t[samples]);
            scratchSamples_ = scratch_ ? samples : 0;
        }
        if (scratch_) {
            const int32_t full = (1 << bitsPerChannel_) - 1;
            const int32_t* table = GetNoiseTable();
            const int64_t seed = (static_cast<int64_t>(y) + rect_.y) * kNoiseRowSeedStep + rect_.x;
            const size_t channels = static_cast<size_t>(channels_);
            for (int i = 0; i < width; ++i) {
                const int32_t entry = table[(seed + i + 1) & kNoiseTableMask];
                const int32_t offset = (noiseAmplitude_ * entry) >> 16;
                for (size_t c = 0; c < channels; ++c) {
                    const size_t k = static_cast<size_t>(i) * channels + c;
                    scratch_[k] = static_cast<uint16_t>(std::clamp(row[k] + offset, 0, full));
                }
            }
            out = scratch_.get();
        }
    }
    destination_.WriteRow(rect_.x, width, rect_.y + y, out);
}
