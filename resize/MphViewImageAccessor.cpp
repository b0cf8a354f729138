#include "resize/MphViewImageAccessor.h"

#include "imagelib/ImageAccessorBase.h"
#include "imagelib/PixelRows.h"
#include "resize/CheckedArray.h"
#include "resize/FilterVeltraneXl.h"
#include "resize/UnsharpMaskPostProcess.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kNoiseRowStep = 139;
constexpr int kNoiseShift = 16;
constexpr int kChannelMax8 = 255;

// Rows of a BGR accessor hold their channels in its memory order, which is the 48-bit BGR
// layout rather than the 48-bit RGB one its colour model's 16-bit format names.
PixelFormat BaseRowFormat16(const ImageAccessorBase& base) {
    if (GetPixelFormatInfo(base.GetFormat()).colorModel == kColorModelBgr)
        return PF_BGR_48;
    return base.GetFormat16();
}

} // namespace

PixelFormat MphViewImageAccessor::ViewFormatFor(PixelFormat baseFormat) {
    switch (GetPixelFormatInfo(baseFormat).colorModel) {
    case kColorModelGray:
        return PF_GRAY_8;
    case kColorModelGrayAlpha:
        return PF_GRAY_ALPHA_8;
    case kColorModelArgb:
        return PF_ARGB_32;
    case kColorModelCmyk:
        return PF_CMYK_32;
    default:
        return PF_RGB_24;
    }
}

MphViewImageAccessor::MphViewImageAccessor(ImageAccessorBase& base)
    : ImageAccessor(ViewFormatFor(base.GetFormat()), kEdgeClamp, kEdgeClamp), m_base(base),
      m_baseFormat16(BaseRowFormat16(base)) {
    m_failed = !ReserveRow(std::max(base.GetWidth(), 1));
}

MphViewImageAccessor::~MphViewImageAccessor() = default;

bool MphViewImageAccessor::ReserveRow(int count) {
    if (count <= m_rowPixels)
        return true;
    const auto pixels = static_cast<size_t>(count);
    const auto channels = static_cast<size_t>(GetPixelFormatInfo(m_baseFormat16).channels);
    m_conversion = MakeCheckedArray<uint16_t>(pixels * std::max<size_t>(channels, 1));
    m_noiseRow = MakeCheckedArray<uint8_t>(pixels * static_cast<size_t>(GetBytesPerPixel()));
    if (!m_conversion || !m_noiseRow) {
        m_conversion.reset();
        m_noiseRow.reset();
        m_rowPixels = 0;
        return false;
    }
    m_rowPixels = count;
    return true;
}

void MphViewImageAccessor::SetNoise(int32_t amplitude) {
    m_noiseOn = true;
    m_noiseAmplitude = amplitude;
}

int MphViewImageAccessor::GetWidth() const {
    return m_base.GetWidth();
}

int MphViewImageAccessor::GetHeight() const {
    return m_base.GetHeight();
}

void MphViewImageAccessor::ReadRaw(int x, int y, int count, uint8_t* out) {
    if (count < 1)
        return;
    if (m_failed || count > m_rowPixels) {
        std::memset(out, 0, static_cast<size_t>(count) * static_cast<size_t>(GetBytesPerPixel()));
        return;
    }
    m_base.ReadRow(x, count, y, m_conversion.get());
    ConvertPixelRow(m_conversion.get(), out, m_baseFormat16, GetFormat(), count, nullptr);
}

void MphViewImageAccessor::WriteRaw(int x, int y, int count, const uint8_t* pixels) {
    if (count < 1 || m_failed)
        return;
    if (!ReserveRow(count)) {
        m_failed = true;
        return;
    }
    const uint8_t* row = pixels;
    if (m_noiseOn) {
        AddNoise(x, y, count, pixels, m_noiseRow.get());
        row = m_noiseRow.get();
    }
    ConvertPixelRow(row, m_conversion.get(), GetFormat(), m_baseFormat16, count, nullptr);
    if (m_unsharpMask)
        m_unsharpMask->ProcessRow(y, count, m_conversion.get());
    else
        m_base.WriteRow(x, count, y, m_conversion.get());
    if (m_rowWrittenHook)
        m_rowWrittenHook->OnRowWritten(y);
}

void MphViewImageAccessor::AddNoise(int x, int y, int count, const uint8_t* pixels,
                                    uint8_t* out) const {
    const int32_t* table = GetNoiseTable();
    const int bytesPerPixel = GetBytesPerPixel();
    // The seed wraps like the 32-bit sum it is; only its low bits pick the entry.
    const uint32_t seed =
        static_cast<uint32_t>(x) + static_cast<uint32_t>(kNoiseRowStep) * static_cast<uint32_t>(y);
    for (int i = 0; i < count; ++i) {
        const uint32_t entry = (seed + static_cast<uint32_t>(i) + 1u) & kNoiseTableMask;
        const int32_t n =
            static_cast<int32_t>((int64_t{m_noiseAmplitude} * table[entry]) >> kNoiseShift);
        for (int c = 0; c < bytesPerPixel; ++c) {
            const size_t at = static_cast<size_t>(i) * static_cast<size_t>(bytesPerPixel) +
                              static_cast<size_t>(c);
            out[at] = static_cast<uint8_t>(std::clamp(pixels[at] + n, 0, kChannelMax8));
        }
    }
}
