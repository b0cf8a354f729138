#pragma once

#include "imagelib/PixelFormat.h"

#include <cstdint>
#include <memory>

// An image kept as one separately allocated buffer per line, for images too large to be
// held in one block.
class LineImage {
public:
    // One buffer of the format's bytes per line for every line; none when a size is invalid
    // or any allocation fails (everything allocated is freed).
    static std::unique_ptr<LineImage> Create(int width, int height, PixelFormat format);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    PixelFormat GetPixelFormat() const { return format_; }
    int64_t GetBytesPerLine() const { return bytesPerLine_; }
    uint8_t* GetLine(int y) const { return lines_[static_cast<size_t>(y)].get(); }

private:
    LineImage(int width, int height, PixelFormat format, int64_t bytesPerLine);

    int width_;
    int height_;
    PixelFormat format_;
    int64_t bytesPerLine_;
    std::unique_ptr<std::unique_ptr<uint8_t[]>[]> lines_;
};

// The LineImage of that size and format; see LineImage::Create.
std::unique_ptr<LineImage> NewLineImage(int width, int height, PixelFormat format);
