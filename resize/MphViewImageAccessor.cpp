/*
 * Shows a base accessor of 16-bit channels as an 8-bit ImageAccessor with clamped edges. Reads
 * fetch a base row into conversion_ and convert it down to the view format. Writes convert up
 * through the same buffer, after optional noise into noiseRow_, then go to the unsharp-mask stage
 * or straight to the base, and finally to the row hook. The buffers are reserved in the
 * constructor and grow only on writes; a failed allocation leaves the view reading zeros and
 * writing nothing.
 */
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
    // A BGR base keeps BGR 48 rows; every other colour model uses the base's own 16-bit format.
    if (GetPixelFormatInfo(base.GetFormat()).colorModel == kColorModelBgr)
        return PF_BGR_48;
    return base.GetFormat16();
}

} // namespace

PixelFormat MphViewImageAccessor::ViewFormatFor(PixelFormat baseFormat) {
    // Colour models not listed, BGR among them, get the 24-bit RGB view.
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
    : ImageAccessor(ViewFormatFor(base.GetFormat()), kEdgeClamp, kEdgeClamp), base_(base),
      baseFormat16_(BaseRowFormat16(base)) {
    failed_ = !ReserveRow(std::max(base.GetWidth(), 1));
}

MphViewImageAccessor::~MphViewImageAccessor() = default;

bool MphViewImageAccessor::ReserveRow(int count) {
    if (count <= rowPixels_)
        return true;
    const auto pixels = static_cast<size_t>(count);
    const auto channels = static_cast<size_t>(GetPixelFormatInfo(baseFormat16_).channels);
    conversion_ = MakeCheckedArray<uint16_t>(pixels * std::max<size_t>(channels, 1));
    noiseRow_ = MakeCheckedArray<uint8_t>(pixels * static_cast<size_t>(GetBytesPerPixel()));
    // Both buffers are dropped together and rowPixels_ falls to 0, so ReadRaw's size check turns
    // every later read into zeros and a later ReserveRow starts afresh.
    if (!conversion_ || !noiseRow_) {
        conversion_.reset();
        noiseRow_.reset();
        rowPixels_ = 0;
        return false;
    }
    rowPixels_ = count;
    return true;
}

void MphViewImageAccessor::SetNoise(int32_t amplitude) {
    noiseOn_ = true;
    noiseAmplitude_ = amplitude;
}

int MphViewImageAccessor::GetWidth() const {
    return base_.GetWidth();
}

int MphViewImageAccessor::GetHeight() const {
    return base_.GetHeight();
}

void MphViewImageAccessor::ReadRaw(int x, int y, int count, uint8_t* out) {
    if (count < 1)
        return;
    // Reads never grow the buffers: a run wider than the reserved row comes back as zeros.
    if (failed_ || count > rowPixels_) {
        std::memset(out, 0, static_cast<size_t>(count) * static_cast<size_t>(GetBytesPerPixel()));
        return;
    }
    base_.ReadRow(x, count, y, conversion_.get());
    ConvertPixelRow(conversion_.get(), out, baseFormat16_, GetFormat(), count, nullptr);
}

void MphViewImageAccessor::WriteRaw(int x, int y, int count, const uint8_t* pixels) {
    if (count < 1 || failed_)
        return;
    // A destination wider than the base grows the buffers here; if that fails, the view stays
    // disabled.
    if (!ReserveRow(count)) {
        failed_ = true;
        return;
    }
    const uint8_t* row = pixels;
    // Noise goes into noiseRow_, so the caller's pixels stay unchanged.
    if (noiseOn_) {
        AddNoise(x, y, count, pixels, noiseRow_.get());
        row = noiseRow_.get();
    }
    ConvertPixelRow(row, conversion_.get(), GetFormat(), baseFormat16_, count, nullptr);
    // With a stage set, the row goes to it instead of the base, and the stage receives only y and
    // count, not x.
    if (unsharpMask_)
        unsharpMask_->ProcessRow(y, count, conversion_.get());
    else
        base_.WriteRow(x, count, y, conversion_.get());
    if (rowWrittenHook_)
        rowWrittenHook_->OnRowWritten(y);
}

void MphViewImageAccessor::AddNoise(int x, int y, int count, const uint8_t* pixels,
                                    uint8_t* out) const {
    const int32_t* table = GetNoiseTable();
    const int bytesPerPixel = GetBytesPerPixel();
    // The seed wraps like the 32-bit sum it is; only its low bits pick the entry.
    const uint32_t seed =
        static_cast<uint32_t>(x) + static_cast<uint32_t>(kNoiseRowStep) * static_cast<uint32_t>(y);
    for (int i = 0; i < count; ++i) {
        // For x 2 and y 1 the seed is 141, so pixel 0 uses entry 142 under the mask and each next
        // pixel the following entry.
        const uint32_t entry = (seed + static_cast<uint32_t>(i) + 1u) & kNoiseTableMask;
        const int32_t n =
            static_cast<int32_t>((int64_t{noiseAmplitude_} * table[entry]) >> kNoiseShift);
        for (int c = 0; c < bytesPerPixel; ++c) {
            const size_t at = static_cast<size_t>(i) * static_cast<size_t>(bytesPerPixel) +
                              static_cast<size_t>(c);
            // Every byte of the pixel, alpha included when the format has one, gets the same n,
            // clamped: 250 + 10 gives 255.
            out[at] = static_cast<uint8_t>(std::clamp(pixels[at] + n, 0, kChannelMax8));
        }
    }
}
