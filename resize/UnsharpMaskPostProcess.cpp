#include "resize/UnsharpMaskPostProcess.h"

#include "imagelib/ImageAccessorBase.h"
#include "imagelib/IxaRandom.h"
#include "imagelib/PixelFormat.h"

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
constexpr int kMinMaxReach = 2; // the minimum and maximum look at the 5 x 5 centre
constexpr int64_t kSampleMax16 = 65535;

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
    : destination_(destination) {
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

    if (radius_ < kMinimumSetting || intensity_ < kMinimumSetting)
        return;
    r_ = static_cast<int32_t>(std::trunc(radius_ + kRadiusRoundUp));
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

    // One block: size + 1 row pointers, then size + 1 rows (the last is the output row). The
    // rows hold 16-bit samples whatever the format's own sample size, so an 8-bit format's
    // bytes per pixel would leave them half as long as the samples written into them.
    rowBytes_ = (static_cast<size_t>(rect.width) + 2 * static_cast<size_t>(r_)) *
                static_cast<size_t>(channels_) * sizeof(uint16_t);
    const size_t rows = static_cast<size_t>(size_) + 1;
    const size_t blockBytes = (rowBytes_ + sizeof(void*)) * rows;
    ringBlock_.reset(new (std::nothrow) uint8_t[blockBytes]());
    if (!ringBlock_)
        return;
    ring_ = reinterpret_cast<uint16_t**>(ringBlock_.get());
    uint8_t* rowArea = ringBlock_.get() + rows * sizeof(void*);
    for (size_t k = 0; k < rows; ++k)
        ring_[k] = reinterpret_cast<uint16_t*>(rowArea + k * rowBytes_);
    enabled_ = true;
}

void UnsharpMaskPostProcess::Free() {
    if (!enabled_)
        return;
    ring_ = nullptr;
    ringBlock_.reset();
    kernel_.reset();
}

void UnsharpMaskPostProcess::ProcessRow(int row, int width, const uint16_t* pixels) {
    const int y = row - rect_.y;
    if (!enabled_ || !ring_) {
        WriteOutputRow(y, width, pixels);
        return;
    }
    width = std::clamp(width, 0, rect_.width);
    const bool first = lastRow_ == kNoRowYet;
    if (first)
        firstRow_ = y;
    lastRow_ = y;
    const int pushes = y == rect_.height - 1 ? r_ + 1 : 1;
    for (int k = 0; k < pushes; ++k) {
        if (k == 0) {
            // Before the first row the ring holds copies of it: rows above repeat the first.
            const int loads = first ? r_ + 1 : 1;
            for (int i = 0; i < loads; ++i) {
                RotateRing();
                PushRow(pixels, width);
            }
        } else {
            // Past the last row the ring repeats it: rows below repeat the last.
            RotateRing();
            ring_[size_ - 1] = ring_[size_ - 2];
        }
        const int output = y - r_ + k;
        if (output >= firstRow_) {
            ComputeOutputRow(width);
            WriteOutputRow(output, width, ring_[size_]);
        }
    }
}

void UnsharpMaskPostProcess::RotateRing() {
    uint16_t* recycled = ring_[0];
    for (int k = 0; k < size_ - 1; ++k)
        ring_[k] = ring_[k + 1];
    ring_[size_ - 1] = recycled;
}

void UnsharpMaskPostProcess::PushRow(const uint16_t* pixels, int width) {
    uint16_t* line = ring_[size_ - 1];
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

// Sums of kernel weight x sample over a row, cell by cell of the kernel, so that the loop runs
// along the row's contiguous samples; integer sums give the same value in any order.
template <class Sum>
void AccumulateKernel(uint16_t* const* ring, const int32_t* kernel, int size, size_t channels,
                      size_t samples, Sum* sums) {
    std::fill(sums, sums + samples, Sum{0});
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            const Sum weight = kernel[i * size + j];
            const uint16_t* line = ring[i] + static_cast<size_t>(j) * channels;
            for (size_t e = 0; e < samples; ++e)
                sums[e] += weight * static_cast<Sum>(line[e]);
        }
    }
}

void UnsharpMaskPostProcess::ComputeOutputRow(int width) {
    const int32_t full = (1 << bitsPerChannel_) - 1;
    const size_t channels = static_cast<size_t>(channels_);
    const size_t samples = static_cast<size_t>(width) * channels;
    const int reach = std::min(r_, kMinMaxReach);
    const size_t windowSamples = samples + static_cast<size_t>(2 * reach) * channels;
    if (sumsFit32Bits_ && sums_.size() < samples)
        sums_.resize(samples);
    if (!sumsFit32Bits_ && wideSums_.size() < samples)
        wideSums_.resize(samples);
    if (columnLows_.size() < windowSamples) {
        columnLows_.resize(windowSamples);
        columnHighs_.resize(windowSamples);
    }
    if (sumsFit32Bits_)
        AccumulateKernel(ring_, kernel_.get(), size_, channels, samples, sums_.data());
    else
        AccumulateKernel(ring_, kernel_.get(), size_, channels, samples, wideSums_.data());

    // The extremes over the centre rows, column by column, from the first column the centre
    // cells of pixel 0 reach; then over the centre columns of each pixel.
    const size_t firstColumn = static_cast<size_t>(r_ - reach) * channels;
    for (size_t e = 0; e < windowSamples; ++e) {
        int32_t lowest = full;
        int32_t highest = 0;
        for (int i = r_ - reach; i <= r_ + reach; ++i) {
            const int32_t sample = ring_[i][firstColumn + e];
            lowest = std::min(lowest, sample);
            highest = std::max(highest, sample);
        }
        columnLows_[e] = lowest;
        columnHighs_[e] = highest;
    }

    uint16_t* output = ring_[size_];
    for (size_t e = 0; e < samples; ++e) {
        int32_t lowest = full;
        int32_t highest = 0;
        for (int j = 0; j <= 2 * reach; ++j) {
            lowest = std::min(lowest, columnLows_[e + static_cast<size_t>(j) * channels]);
            highest = std::max(highest, columnHighs_[e + static_cast<size_t>(j) * channels]);
        }
        const int32_t lo = (lowest * kOvershootKeep12) >> weightBits_;
        const int32_t hi =
            (highest * kOvershootKeep12 + (kWeightOne12 - kOvershootKeep12) * full) >> weightBits_;
        const int64_t sum = sumsFit32Bits_ ? int64_t{sums_[e]} : wideSums_[e];
        const int64_t value = sum >> weightBits_;
        const int64_t limited = value < lo ? lo : (value > hi ? hi : value);
        output[e] = static_cast<uint16_t>(limited);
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
