/*
 * Manages one pixel row whose bytes are either borrowed from a caller or allocated here, plus a
 * palette copy for paletted formats. Create sets a row up, Assign copies another row into freshly
 * owned bytes and may convert it, and ConvertTo rewrites the row into a new owned buffer through
 * the shared pixel-row converter.
 */
#include "imagelib/codecs/ImageLine.h"

#include "imagelib/PixelRows.h"
#include "imagelib/codecs/BasicImageInfo.h"

#include <cstring>
#include <new>
#include <vector>

namespace {
// Returns null instead of throwing when the row is too large for size_t or cannot be allocated, so
// Create and ConvertTo can report false.
std::unique_ptr<uint8_t[]> AllocateRow(uint64_t byteCount) {
    if (byteCount > SIZE_MAX) {
        return nullptr;
    }
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(byteCount)]);
}
} // namespace

ImageLine::ImageLine() = default;

ImageLine::ImageLine(int width, PixelFormat format, uint8_t* data, const ImagePalette* palette) {
    Create(width, format, data, palette);
}

ImageLine::ImageLine(const BasicImageInfo& info) {
    Create(static_cast<int>(info.GetWidth()), info.GetPixelFormat(), nullptr, info.GetPalette());
}

ImageLine::ImageLine(const ImageLine& other, PixelFormat format) {
    Assign(other, format);
}

ImageLine::~ImageLine() {
    Free();
    palette_.reset();
    width_ = 0;
    format_ = 0;
}

void ImageLine::Free() {
    ownedData_.reset();
    data_ = nullptr;
}

bool ImageLine::Create(int width, PixelFormat format, uint8_t* data, const ImagePalette* palette) {
    width_ = width;
    format_ = format;
    if (data != nullptr) {
        data_ = data;
    } else {
        ownedData_ = AllocateRow(GetByteCount());
        data_ = ownedData_.get();
    }
    palette_.reset();
    if (palette != nullptr && IsPalettedFormat(format)) {
        palette_ = std::make_unique<ImagePalette>(*palette);
    }
    return data_ != nullptr;
}

bool ImageLine::Assign(const ImageLine& other, PixelFormat format) {
    Free();
    if (!Create(other.width_, other.format_, nullptr, other.palette_.get())) {
        return false;
    }
    // The fresh row has the other's width and format, so both rows hold exactly GetByteCount
    // bytes.
    std::memcpy(data_, other.data_, static_cast<size_t>(GetByteCount()));
    if (format != 0 && format != other.format_) {
        return ConvertTo(format);
    }
    return true;
}

bool ImageLine::ConvertTo(PixelFormat format) {
    if (format == format_) {
        return true;
    }
    std::unique_ptr<uint8_t[]> converted =
        AllocateRow(static_cast<uint64_t>(GetRowBytes(width_, format)));
    if (!converted) {
        return false;
    }
    std::vector<uint32_t> paletteValues;
    // The converter takes palette colours as opaque ARGB values, and null when the source row is
    // not paletted.
    if (palette_ && IsPalettedFormat(format_)) {
        paletteValues = palette_->ToArgbValues();
    }
    ConvertPixelRow(data_, converted.get(), format_, format, width_,
                    paletteValues.empty() ? nullptr : paletteValues.data());
    // A row that borrowed its bytes owns them from here on, and the borrowed buffer is left
    // untouched.
    ownedData_ = std::move(converted);
    data_ = ownedData_.get();
    format_ = format;
    if (!IsPalettedFormat(format)) {
        palette_.reset();
    }
    return true;
}

void ImageLine::SetData(uint8_t* data) {
    Free();
    data_ = data;
}

uint64_t ImageLine::GetByteCount() const {
    // A width of 0 or less gives 0 bytes; AllocateRow then returns a zero-length array, which is
    // not null, so Create still succeeds.
    return width_ > 0 ? static_cast<uint64_t>(GetRowBytes(width_, format_)) : 0;
}
