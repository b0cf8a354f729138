#include "document/LineImage.h"

#include <new>

namespace {
// No process can address more than the 47-bit user space of today's 64-bit systems; larger
// requests are refused before anything is allocated.
constexpr uint64_t kMaxAddressableBytes = uint64_t{1} << 47;
} // namespace

LineImage::LineImage(int width, int height, PixelFormat format, int64_t bytesPerLine)
    : width_(width), height_(height), format_(format), bytesPerLine_(bytesPerLine) {}

std::unique_ptr<LineImage> LineImage::Create(int width, int height, PixelFormat format) {
    const int64_t bytesPerLine = GetRowBytes(width, format);
    if (width <= 0 || height <= 0 || bytesPerLine <= 0 || !IsValidPixelFormat(format) ||
        static_cast<uint64_t>(bytesPerLine) > kMaxAddressableBytes / static_cast<uint64_t>(height))
        return nullptr;
    std::unique_ptr<LineImage> image(new (std::nothrow)
                                         LineImage(width, height, format, bytesPerLine));
    if (image == nullptr)
        return nullptr;
    image->lines_.reset(new (std::nothrow) std::unique_ptr<uint8_t[]>[static_cast<size_t>(height)]);
    if (image->lines_ == nullptr)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        image->lines_[y].reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytesPerLine)]);
        if (image->lines_[y] == nullptr)
            return nullptr;
    }
    return image;
}

std::unique_ptr<LineImage> NewLineImage(int width, int height, PixelFormat format) {
    return LineImage::Create(width, height, format);
}
