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
    : m_destination(destination) {
    GetNoiseTable();
}

UnsharpMaskPostProcess::~UnsharpMaskPostProcess() = default;

void UnsharpMaskPostProcess::Prepare(const IxaRect& rect, PixelFormat format) {
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    m_bytesPerPixel = (info.bitsPerPixel + 7) / 8;
    m_channels = info.channels;
    m_bitsPerChannel = info.bitsPerChannel;
    const double noise = std::clamp(m_noise, 0.0, 1.0);
    m_noiseAmplitude = static_cast<int32_t>(std::trunc(noise * std::ldexp(1.0, m_bitsPerChannel)));
    m_rect = rect;
    m_lastRow = kNoRowYet;
    m_enabled = false;

    if (m_radius < kMinimumSetting || m_intensity < kMinimumSetting)
        return;
    m_r = static_cast<int32_t>(std::trunc(m_radius + kRadiusRoundUp));
    if (rect.height < m_r || rect.width <= 0 || m_channels <= 0)
        return;
    m_size = 2 * m_r + 1;

    // Gaussian weights, then the mask: minus the blurred image, plus the sharpened centre.
    const size_t cells = static_cast<size_t>(m_size) * static_cast<size_t>(m_size);
    std::unique_ptr<double[]> gauss(new (std::nothrow) double[cells]);
    m_kernel.reset(new (std::nothrow) int32_t[cells]);
    if (!gauss || !m_kernel)
        return;
    const double a = kGaussianSpread / (m_radius * m_radius);
    double sum = 0.0;
    for (int i = 0; i < m_size; ++i) {
        const double dy = i - m_r;
        for (int j = 0; j < m_size; ++j) {
            const double dx = j - m_r;
            const double g = std::exp(-a * (dx * dx)) * std::exp(-a * (dy * dy));
            gauss[static_cast<size_t>(i * m_size + j)] = g;
            sum += g;
        }
    }
    const size_t centre = static_cast<size_t>(m_r * m_size + m_r);
    for (size_t k = 0; k < cells; ++k) {
        double w = -(m_intensity / sum) * gauss[k];
        if (k == centre)
            w += m_intensity + 1.0;
        m_kernel[k] = static_cast<int32_t>(std::trunc(w * kWeightOne12));
    }
    m_intensity += 1.0;
    int64_t absoluteSum = 0;
    for (size_t k = 0; k < cells; ++k)
        absoluteSum += std::abs(int64_t{m_kernel[k]});
    // Every partial sum of a pixel stays below 2^31 when the weights' absolute sum times the
    // largest sample does.
    m_sumsFit32Bits = absoluteSum * kSampleMax16 <= INT32_MAX;

    // One block: size + 1 row pointers, then size + 1 rows (the last is the output row).
    m_rowBytes = (static_cast<size_t>(rect.width) + 2 * static_cast<size_t>(m_r)) *
                 static_cast<size_t>(m_bytesPerPixel);
    const size_t rows = static_cast<size_t>(m_size) + 1;
    const size_t blockBytes = (m_rowBytes + sizeof(void*)) * rows;
    m_ringBlock.reset(new (std::nothrow) uint8_t[blockBytes]());
    if (!m_ringBlock)
        return;
    m_ring = reinterpret_cast<uint16_t**>(m_ringBlock.get());
    uint8_t* rowArea = m_ringBlock.get() + rows * sizeof(void*);
    for (size_t k = 0; k < rows; ++k)
        m_ring[k] = reinterpret_cast<uint16_t*>(rowArea + k * m_rowBytes);
    m_enabled = true;
}

void UnsharpMaskPostProcess::Free() {
    if (!m_enabled)
        return;
    m_ring = nullptr;
    m_ringBlock.reset();
    m_kernel.reset();
}

void UnsharpMaskPostProcess::ProcessRow(int row, int width, const uint16_t* pixels) {
    const int y = row - m_rect.y;
    if (!m_enabled || !m_ring) {
        WriteOutputRow(y, width, pixels);
        return;
    }
    width = std::clamp(width, 0, m_rect.width);
    const bool first = m_lastRow == kNoRowYet;
    if (first)
        m_firstRow = y;
    m_lastRow = y;
    const int pushes = y == m_rect.height - 1 ? m_r + 1 : 1;
    for (int k = 0; k < pushes; ++k) {
        if (k == 0) {
            // Before the first row the ring holds copies of it: rows above repeat the first.
            const int loads = first ? m_r + 1 : 1;
            for (int i = 0; i < loads; ++i) {
                RotateRing();
                PushRow(pixels, width);
            }
        } else {
            // Past the last row the ring repeats it: rows below repeat the last.
            RotateRing();
            m_ring[m_size - 1] = m_ring[m_size - 2];
        }
        const int output = y - m_r + k;
        if (output >= m_firstRow) {
            ComputeOutputRow(width);
            WriteOutputRow(output, width, m_ring[m_size]);
        }
    }
}

void UnsharpMaskPostProcess::RotateRing() {
    uint16_t* recycled = m_ring[0];
    for (int k = 0; k < m_size - 1; ++k)
        m_ring[k] = m_ring[k + 1];
    m_ring[m_size - 1] = recycled;
}

void UnsharpMaskPostProcess::PushRow(const uint16_t* pixels, int width) {
    uint16_t* line = m_ring[m_size - 1];
    const size_t channels = static_cast<size_t>(m_channels);
    if (width <= 0)
        return;
    for (int i = 0; i < m_r; ++i)
        std::copy(pixels, pixels + channels, line + static_cast<size_t>(i) * channels);
    std::copy(pixels, pixels + static_cast<size_t>(width) * channels,
              line + static_cast<size_t>(m_r) * channels);
    const uint16_t* lastPixel = pixels + static_cast<size_t>(width - 1) * channels;
    for (int i = 0; i < m_r; ++i)
        std::copy(lastPixel, lastPixel + channels,
                  line + (static_cast<size_t>(m_r + width + i)) * channels);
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
    const int32_t full = (1 << m_bitsPerChannel) - 1;
    const size_t channels = static_cast<size_t>(m_channels);
    const size_t samples = static_cast<size_t>(width) * channels;
    const int reach = std::min(m_r, kMinMaxReach);
    const size_t windowSamples = samples + static_cast<size_t>(2 * reach) * channels;
    if (m_sumsFit32Bits && m_sums.size() < samples)
        m_sums.resize(samples);
    if (!m_sumsFit32Bits && m_wideSums.size() < samples)
        m_wideSums.resize(samples);
    if (m_columnLows.size() < windowSamples) {
        m_columnLows.resize(windowSamples);
        m_columnHighs.resize(windowSamples);
    }
    if (m_sumsFit32Bits)
        AccumulateKernel(m_ring, m_kernel.get(), m_size, channels, samples, m_sums.data());
    else
        AccumulateKernel(m_ring, m_kernel.get(), m_size, channels, samples, m_wideSums.data());

    // The extremes over the centre rows, column by column, from the first column the centre
    // cells of pixel 0 reach; then over the centre columns of each pixel.
    const size_t firstColumn = static_cast<size_t>(m_r - reach) * channels;
    for (size_t e = 0; e < windowSamples; ++e) {
        int32_t lowest = full;
        int32_t highest = 0;
        for (int i = m_r - reach; i <= m_r + reach; ++i) {
            const int32_t sample = m_ring[i][firstColumn + e];
            lowest = std::min(lowest, sample);
            highest = std::max(highest, sample);
        }
        m_columnLows[e] = lowest;
        m_columnHighs[e] = highest;
    }

    uint16_t* output = m_ring[m_size];
    for (size_t e = 0; e < samples; ++e) {
        int32_t lowest = full;
        int32_t highest = 0;
        for (int j = 0; j <= 2 * reach; ++j) {
            lowest = std::min(lowest, m_columnLows[e + static_cast<size_t>(j) * channels]);
            highest = std::max(highest, m_columnHighs[e + static_cast<size_t>(j) * channels]);
        }
        const int32_t lo = (lowest * kOvershootKeep12) >> m_weightBits;
        const int32_t hi =
            (highest * kOvershootKeep12 + (kWeightOne12 - kOvershootKeep12) * full) >> m_weightBits;
        const int64_t sum = m_sumsFit32Bits ? int64_t{m_sums[e]} : m_wideSums[e];
        const int64_t value = sum >> m_weightBits;
        const int64_t limited = value < lo ? lo : (value > hi ? hi : value);
        output[e] = static_cast<uint16_t>(limited);
    }
}

void UnsharpMaskPostProcess::WriteOutputRow(int y, int width, const uint16_t* row) {
    const uint16_t* out = row;
    const size_t samples =
        static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(m_channels);
    if (m_noiseAmplitude != 0 && samples > 0) {
        if (m_scratchSamples < samples) {
            m_scratch.reset(new (std::nothrow) uint16_t[samples]);
            m_scratchSamples = m_scratch ? samples : 0;
        }
        if (m_scratch) {
            const int32_t full = (1 << m_bitsPerChannel) - 1;
            const int32_t* table = GetNoiseTable();
            const int64_t seed =
                (static_cast<int64_t>(y) + m_rect.y) * kNoiseRowSeedStep + m_rect.x;
            const size_t channels = static_cast<size_t>(m_channels);
            for (int i = 0; i < width; ++i) {
                const int32_t entry = table[(seed + i + 1) & kNoiseTableMask];
                const int32_t offset = (m_noiseAmplitude * entry) >> 16;
                for (size_t c = 0; c < channels; ++c) {
                    const size_t k = static_cast<size_t>(i) * channels + c;
                    m_scratch[k] = static_cast<uint16_t>(std::clamp(row[k] + offset, 0, full));
                }
            }
            out = m_scratch.get();
        }
    }
    m_destination.WriteRow(m_rect.x, width, m_rect.y + y, out);
}
