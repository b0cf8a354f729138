/*
 * Holds an image's size, resolution and pixel format, and owns a palette that is rebuilt whenever
 * the format is set. Copying goes through CopyBasics, which rebuilds the palette via
 * SetPixelFormat and then copies its entries, so two objects never share a palette.
 */
#include "imagelib/codecs/BasicImageInfo.h"

#include <cstring>

bool IsPalettedFormat(PixelFormat format) {
    return format == PF_PALETTE_1 || format == PF_PALETTE_2 || format == PF_PALETTE_4 ||
           format == PF_PALETTE_8;
}

BasicImageInfo::BasicImageInfo() = default;

BasicImageInfo::BasicImageInfo(const BasicImageInfo& other) {
    CopyBasics(other);
}

BasicImageInfo& BasicImageInfo::operator=(const BasicImageInfo& other) {
    // Without this guard, self-assignment would reset the palette in SetPixelFormat before copying
    // from it, losing every entry.
    if (this != &other) {
        CopyBasics(other);
    }
    return *this;
}

BasicImageInfo::~BasicImageInfo() = default;

void BasicImageInfo::CopyBasics(const BasicImageInfo& other) {
    width_ = other.width_;
    height_ = other.height_;
    resolutionX_ = other.resolutionX_;
    resolutionY_ = other.resolutionY_;
    SetPixelFormat(other.format_);
    // After SetPixelFormat(other.format_) both palettes exist only for a paletted format, and then
    // they have the same entry count.
    if (palette_ && other.palette_) {
        std::memcpy(palette_->GetEntries(), other.palette_->GetEntries(),
                    static_cast<size_t>(palette_->GetEntryCount()) * ImagePalette::kBytesPerEntry);
    }
}

void BasicImageInfo::Set(uint32_t width, uint32_t height, PixelFormat format, double resolutionX,
                         double resolutionY) {
    width_ = width;
    height_ = height;
    resolutionX_ = resolutionX;
    resolutionY_ = resolutionY;
    SetPixelFormat(format);
}

void BasicImageInfo::SetPixelFormat(PixelFormat format) {
    // format_ is set before the palette is built because GetBitsPerPixel reads it. For example, 8
    // bits gives 1 << 8 = 256 entries.
    format_ = format;
    palette_.reset();
    if (IsPalettedFormat(format)) {
        palette_ = std::make_unique<ImagePalette>(1 << GetBitsPerPixel());
    }
}

void BasicImageInfo::SetResolution(double resolutionX, double resolutionY) {
    resolutionX_ = resolutionX;
    resolutionY_ = resolutionY;
}

int BasicImageInfo::GetBitsPerPixel() const {
    return ::GetBitsPerPixel(format_);
}

uint64_t BasicImageInfo::GetBytesPerLine() const {
    return static_cast<uint64_t>(GetRowBytes(static_cast<int64_t>(width_), format_));
}
