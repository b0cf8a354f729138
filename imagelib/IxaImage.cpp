/*
 * Describes a pixel rectangle by width, height, signed stride, a pointer to row 0 and a format,
 * with an optional owned block. Allocate, Attach and AttachSubImage set these fields after
 * CheckedStride or clipping has validated them. Otherwise they empty the image with MakeEmpty.
 * Pixel access first adjusts coordinates with WrapOrClamp or PlaceForWrite. ReadRaw and WriteRaw
 * then pack values little-endian, with sub-byte pixels from the low bits. The ARGB accessors
 * convert between raw values and ARGB, going through ConvertPixel64 for formats wider than 32
 * bits.
 */
#include "imagelib/IxaImage.h"

#include "imagelib/PixelBytes.h"
#include "imagelib/PixelConversion.h"

#include <algorithm>
#include <climits>
#include <new>
#include <optional>
#include <utility>

namespace {

// Gives the byte length of a row step from a stride of either sign.
int64_t Magnitude(int64_t v) {
    return v < 0 ? -v : v;
}

// The stride an image of these sizes uses, or nothing when they cannot describe an image.
// Widths come from files, so the row size is computed in 64 bits before it becomes an int.
std::optional<int> CheckedStride(int width, int height, PixelFormat format, int stride) {
    if (width < 0 || height < 0 || !IsValidPixelFormat(format)) {
        return std::nullopt;
    }
    // A stride of 0 takes the default. Negative strides are checked by magnitude, so -40 passes
    // wherever 40 does.
    const int64_t chosen = stride != 0 ? int64_t{stride} : GetDefaultStride(width, format);
    if (chosen > INT_MAX || Magnitude(chosen) < GetRowBytes(width, format)) {
        return std::nullopt;
    }
    return static_cast<int>(chosen);
}

int WrapOrClampCoordinate(int v, int size, bool wrap) {
    if (v >= 0 && v < size) {
        return v;
    }
    if (wrap) {
        // Wraps into 0..size-1: v = -3 with size 10 gives 7, and v = 23 gives 3. Callers have
        // already ruled out an empty image, so size is never 0 here.
        const int remainder = v % size;
        return remainder < 0 ? remainder + size : remainder;
    }
    return v < 0 ? 0 : size - 1;
}

} // namespace

IxaImage::IxaImage() = default;

IxaImage::IxaImage(PixelFormat format) : format_(format) {}

IxaImage::IxaImage(int width, int height, PixelFormat format, int stride) {
    Allocate(width, height, format, stride);
}

IxaImage::IxaImage(void* pixels, int width, int height, PixelFormat format, int stride) {
    Attach(pixels, width, height, format, stride);
}

IxaImage::~IxaImage() = default;

// Members start at their defaults, and the move assignment then takes over the other image's
// fields.
IxaImage::IxaImage(IxaImage&& other) noexcept {
    *this = std::move(other);
}

IxaImage& IxaImage::operator=(IxaImage&& other) noexcept {
    if (&other != this) {
        width_ = other.width_;
        height_ = other.height_;
        stride_ = other.stride_;
        pixels_ = other.pixels_;
        format_ = other.format_;
        ownedBuffer_ = std::move(other.ownedBuffer_);
        // The owned block has already moved, so MakeEmpty leaves the other image without pixels
        // but with its format.
        other.MakeEmpty(other.format_);
    }
    return *this;
}

std::unique_ptr<IxaImage> IxaImage::Create(int width, int height, PixelFormat format, int stride) {
    auto image = std::make_unique<IxaImage>(format);
    if (!image->Allocate(width, height, format, stride)) {
        return nullptr;
    }
    return image;
}

bool IxaImage::Allocate(int width, int height, PixelFormat format, int stride) {
    const std::optional<int> checkedStride = CheckedStride(width, height, format, stride);
    if (!checkedStride) {
        Release();
        MakeEmpty(format);
        return false;
    }
    // Stride 40 with height 10 needs 400 bytes.
    const int64_t byteCount = Magnitude(*checkedStride) * height;
    // Only an owned block of the same byte count is reused; 10 rows of 40 and 20 rows of 20 share
    // one 400-byte block, and its contents stay.
    const bool keepBuffer = ownedBuffer_ != nullptr && byteCount != 0 &&
                            byteCount == Magnitude(stride_) * int64_t{height_};
    width_ = width;
    height_ = height;
    stride_ = *checkedStride;
    format_ = format;
    if (!keepBuffer) {
        Release();
        // A zero-byte image succeeds with no pixels and counts as empty.
        if (byteCount == 0) {
            return true;
        }
        ownedBuffer_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(byteCount)]);
        if (ownedBuffer_ == nullptr) {
            // The sizes are already set, but with no pixels the image counts as empty.
            return false;
        }
    }
    // Row 0 is the last row of the block when rows are stored upward, also for a kept block
    // that was used with the other sign before.
    const int64_t firstRowOffset = stride_ < 0 ? (int64_t{height_} - 1) * -int64_t{stride_} : 0;
    // Stride -40 with height 10 starts row 0 at offset 360, so row 9 begins the block.
    pixels_ = ownedBuffer_.get() + firstRowOffset;
    return true;
}

bool IxaImage::Resize(int width, int height, int stride) {
    return Allocate(width, height, format_, stride);
}

void IxaImage::Attach(void* pixels, int width, int height, PixelFormat format, int stride) {
    // Any owned block is freed, even when the attach then fails.
    Release();
    const std::optional<int> checkedStride = CheckedStride(width, height, format, stride);
    if (pixels == nullptr || !checkedStride) {
        MakeEmpty(format);
        return;
    }
    width_ = width;
    height_ = height;
    stride_ = *checkedStride;
    format_ = format;
    pixels_ = static_cast<uint8_t*>(pixels);
}

void IxaImage::AttachSubImage(const IxaImage& image, int x, int y, int width, int height) {
    // Clipping is done in 64 bits because x + width can overflow int.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + width, image.width_);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, image.height_);
    // At 4 bits per pixel, left = 3 starts at bit 12, which is not on a byte, so the view is
    // refused.
    const int64_t firstBit = left * image.GetBitsPerPixel();
    if (image.IsEmpty() || right <= left || bottom <= top || firstBit % 8 != 0) {
        if (&image != this) {
            Release();
        }
        MakeEmpty(image.format_);
        return;
    }
    // Origin, stride and format are read before any field is overwritten, because the source image
    // may be this one.
    uint8_t* origin = image.GetRow(static_cast<int>(top)) + firstBit / 8;
    const int stride = image.stride_;
    const PixelFormat format = image.format_;
    // A view of itself keeps the block it owns.
    if (&image != this) {
        Release();
    }
    width_ = static_cast<int>(right - left);
    height_ = static_cast<int>(bottom - top);
    stride_ = stride;
    format_ = format;
    pixels_ = origin;
}

int IxaImage::GetBitsPerPixel() const {
    return ::GetBitsPerPixel(format_);
}

bool IxaImage::IsEmpty() const {
    return pixels_ == nullptr || width_ <= 0 || height_ <= 0;
}

uint32_t IxaImage::GetPixel(int x, int y, DrawFlags flags) const {
    return static_cast<uint32_t>(GetPixel64(x, y, flags));
}

uint64_t IxaImage::GetPixel64(int x, int y, DrawFlags flags) const {
    if (IsEmpty()) {
        return 0;
    }
    // Reads outside the image are clamped, or wrapped with kDrawWrap, so they always land on a
    // pixel.
    WrapOrClamp(x, y, flags);
    return ReadRaw(x, y);
}

void IxaImage::SetPixel(int x, int y, uint32_t value, DrawFlags flags) {
    if (PlaceForWrite(x, y, flags)) {
        WriteRaw(x, y, value);
    }
}

void IxaImage::SetPixel64(int x, int y, uint64_t value, DrawFlags flags) {
    if (!PlaceForWrite(x, y, flags)) {
        return;
    }
    // Wide formats store the raw value; narrower ones convert it to ARGB and store that through
    // SetPixelArgb.
    if (GetBitsPerPixel() > 32) {
        WriteRaw(x, y, value);
    } else {
        SetPixelArgb(x, y, static_cast<uint32_t>(ConvertPixel64(value, format_, PF_ARGB_32)));
    }
}

uint32_t IxaImage::GetPixelArgb(int x, int y, DrawFlags flags) const {
    if (IsEmpty()) {
        return 0;
    }
    return RawToArgb(GetPixel64(x, y, flags));
}

void IxaImage::SetPixelArgb(int x, int y, uint32_t argb) {
    // With flags 0, writes outside the image are skipped rather than wrapped.
    if (PlaceForWrite(x, y, 0)) {
        WriteRaw(x, y, FromArgb(argb));
    }
}

uint64_t IxaImage::FromArgb(uint32_t argb) const {
    if (GetBitsPerPixel() > 32) {
        return ConvertPixel64(argb, PF_ARGB_32, format_);
    }
    return ArgbToNative(argb, format_);
}

uint32_t IxaImage::RawToArgb(uint64_t value) const {
    if (GetBitsPerPixel() > 32) {
        return static_cast<uint32_t>(ConvertPixel64(value, format_, PF_ARGB_32));
    }
    return NativeToArgb(static_cast<uint32_t>(value), format_);
}

void IxaImage::Release() {
    // Sizes are left as they are; callers either set new ones or call MakeEmpty next.
    ownedBuffer_.reset();
    pixels_ = nullptr;
}

void IxaImage::MakeEmpty(PixelFormat format) {
    width_ = 0;
    height_ = 0;
    stride_ = 0;
    pixels_ = nullptr;
    format_ = format;
}

void IxaImage::WrapOrClamp(int& x, int& y, DrawFlags flags) const {
    const bool wrap = (flags & kDrawWrap) != 0;
    x = WrapOrClampCoordinate(x, width_, wrap);
    y = WrapOrClampCoordinate(y, height_, wrap);
}

bool IxaImage::PlaceForWrite(int& x, int& y, DrawFlags flags) const {
    if (IsEmpty()) {
        return false;
    }
    // An outside coordinate is written only with kDrawWrap, which wraps it back inside.
    const bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
    if (!inside) {
        if ((flags & kDrawWrap) == 0) {
            return false;
        }
        WrapOrClamp(x, y, flags);
    }
    return true;
}

uint64_t IxaImage::ReadRaw(int x, int y) const {
    const uint8_t* row = GetRow(y);
    const int bits = GetBitsPerPixel();
    const ptrdiff_t bytes = static_cast<ptrdiff_t>(bits / 8) * x;
    switch (bits) {
    case 1:
    case 2:
    case 4: {
        // Sub-byte pixels are packed from the least significant bits of each byte.
        const int perByte = 8 / bits;
        const int shift = (x % perByte) * bits;
        return (row[x / perByte] >> shift) & ((1u << bits) - 1);
    }
    case 8:
        return row[x];
    case 16:
        return LoadLE16(row + bytes);
    case 24:
        return LoadLE24(row + bytes);
    case 32:
        return LoadLE32(row + bytes);
    case 48:
        return LoadLE48(row + bytes);
    case 64:
        return LoadLE64(row + bytes);
    default:
        // Bit depths not listed read as 0.
        return 0;
    }
}

void IxaImage::WriteRaw(int x, int y, uint64_t value) {
    uint8_t* row = GetRow(y);
    const int bits = GetBitsPerPixel();
    const ptrdiff_t bytes = static_cast<ptrdiff_t>(bits / 8) * x;
    switch (bits) {
    case 1:
    case 2:
    case 4: {
        const int perByte = 8 / bits;
        const int shift = (x % perByte) * bits;
        // At 2 bits, x = 6 gives shift 4 and mask 0x30; the other pixels in that byte keep their
        // bits.
        const unsigned mask = ((1u << bits) - 1) << shift;
        uint8_t& byte = row[x / perByte];
        byte =
            static_cast<uint8_t>((byte & ~mask) | ((static_cast<unsigned>(value) << shift) & mask));
        break;
    }
    case 8:
        row[x] = static_cast<uint8_t>(value);
        break;
    case 16:
        StoreLE16(row + bytes, static_cast<uint32_t>(value));
        break;
    case 24:
        StoreLE24(row + bytes, static_cast<uint32_t>(value));
        break;
    case 32:
        StoreLE32(row + bytes, static_cast<uint32_t>(value));
        break;
    case 48:
        StoreLE48(row + bytes, value);
        break;
    case 64:
        StoreLE64(row + bytes, value);
        break;
    default:
        // Bit depths not listed write nothing.
        break;
    }
}
