/*
 * Builds an image one line at a time. Create checks the size before any memory is taken, then
 * AddLine allocates one buffer per line, top to bottom, until there are height lines. Running out
 * of memory gives null rather than an exception.
 */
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
    // Dividing the limit by height instead of multiplying bytesPerLine by height means the total
    // can never overflow.
    if (width <= 0 || height <= 0 || bytesPerLine <= 0 || !IsValidPixelFormat(format) ||
        static_cast<uint64_t>(bytesPerLine) > kMaxAddressableBytes / static_cast<uint64_t>(height))
        return nullptr;
    return std::unique_ptr<LineImage>(new (std::nothrow)
                                          LineImage(width, height, format, bytesPerLine));
}

uint8_t* LineImage::AddLine() {
    if (GetLineCount() >= height_)
        return nullptr;
    std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[static_cast<size_t>(bytesPerLine_)]);
    if (line == nullptr)
        return nullptr;
    // Growing the vector can throw. In that case the new buffer is freed through its unique_ptr
    // and null is returned.
    try {
        lines_.push_back(std::move(line));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return lines_.back().get();
}

std::unique_ptr<LineImage> NewLineImage(int width, int height, PixelFormat format) {
    return LineImage::Create(width, height, format);
}
