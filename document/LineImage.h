#pragma once

#include "imagelib/PixelFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

// An image kept as one separately allocated buffer per line, for images too large to be
// held in one block. Lines are allocated as they are filled, so a file that declares more
// lines than it holds costs only the lines it delivered.
class LineImage {
public:
    // An image of that size without lines yet; none when a size is invalid or could never be
    // addressed.
    static std::unique_ptr<LineImage> Create(int width, int height, PixelFormat format);

    // Allocates the next line, top to bottom; null when the image is complete or memory is out.
    uint8_t* AddLine();
    // The lines allocated so far; the image is complete at GetHeight().
    int GetLineCount() const { return static_cast<int>(lines_.size()); }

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
    std::vector<std::unique_ptr<uint8_t[]>> lines_;
};

// The LineImage of that size and format; see LineImage::Create.
std::unique_ptr<LineImage> NewLineImage(int width, int height, PixelFormat format);
