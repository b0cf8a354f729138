/*
 * Backs the sampling accessor with a packed byte buffer of width x height pixels at the format's
 * bytes per pixel. Pixel turns a position into a byte offset. ReadRaw and WriteRaw copy whole runs
 * after Inside checks them. A run that leaves the image is counted instead of touching memory.
 */
#include "MemoryImageAccessor.h"

#include <cstring>

MemoryImageAccessor::MemoryImageAccessor(int width, int height, PixelFormat format,
                                         ImageEdgeMode columnEdgeMode, ImageEdgeMode rowEdgeMode)
    : ImageAccessor(format, columnEdgeMode, rowEdgeMode), width_(width), height_(height),
      bytes_(static_cast<size_t>(width) * height * GetBytesPerPixel()) {}

uint8_t* MemoryImageAccessor::Pixel(int x, int y) {
    return &bytes_[(static_cast<size_t>(y) * width_ + x) * GetBytesPerPixel()];
}

const uint8_t* MemoryImageAccessor::Pixel(int x, int y) const {
    return &bytes_[(static_cast<size_t>(y) * width_ + x) * GetBytesPerPixel()];
}

// At width 10, x 7 allows count up to 3. Subtracting x after x >= 0 is known cannot overflow,
// unlike x + count.
bool MemoryImageAccessor::Inside(int x, int y, int count) const {
    return count >= 1 && x >= 0 && y >= 0 && y < height_ && count <= width_ - x;
}

// Every read is logged, even one outside the image, whose out stays unwritten.
void MemoryImageAccessor::ReadRaw(int x, int y, int count, uint8_t* out) {
    reads.push_back({x, y, count});
    if (!Inside(x, y, count)) {
        ++outsideAccesses;
        return;
    }
    std::memcpy(out, Pixel(x, y), static_cast<size_t>(count) * GetBytesPerPixel());
}

void MemoryImageAccessor::WriteRaw(int x, int y, int count, const uint8_t* pixels) {
    if (!Inside(x, y, count)) {
        ++outsideAccesses;
        return;
    }
    std::memcpy(Pixel(x, y), pixels, static_cast<size_t>(count) * GetBytesPerPixel());
    ++rowsWritten;
}
