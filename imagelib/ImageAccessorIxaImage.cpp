/*
 * Accessor over an IxaImage held by reference, reading and writing the image's rows through the
 * base's 16-bit channel conversions. Width and height are asked of the image at each call. Both
 * reads and writes give up when the image's format is no longer the one the accessor was built
 * with: reads then give zeros, and writes are dropped.
 */
#include "imagelib/ImageAccessorIxaImage.h"

#include "imagelib/IxaImage.h"

#include <algorithm>

ImageAccessorIxaImage::ImageAccessorIxaImage(void* owner, IxaImage& image)
    : ImageAccessorBase(owner, image.GetPixelFormat(), image.GetHeight()), image_(image) {}

void ImageAccessorIxaImage::WriteRow(int, int count, int y, const std::uint16_t* channels) {
    std::uint8_t* row = RowOrNull(y);
    // A missing row (empty image or y outside the rows) or a changed format drops the write.
    if (row == nullptr || image_.GetPixelFormat() != GetFormat()) {
        return;
    }
    // The x argument is not used: the channels land at the start of the row, and at most the
    // image's width of pixels is written.
    RowsFromChannels16(std::min(count, image_.GetWidth()), channels, row);
}

int ImageAccessorIxaImage::GetWidth() const {
    return image_.GetWidth();
}

int ImageAccessorIxaImage::GetHeight() const {
    return image_.GetHeight();
}

void ImageAccessorIxaImage::ReadRowRaw(int x, int count, int y, std::uint16_t* channels) {
    const std::uint8_t* row = RowOrNull(y);
    if (image_.GetPixelFormat() != GetFormat()) {
        // A null row makes ReadSpanReplicated give zeros.
        row = nullptr;
    }
    ReadSpanReplicated(x, count, row, image_.GetWidth(), channels);
}

std::uint8_t* ImageAccessorIxaImage::RowOrNull(int y) const {
    if (image_.IsEmpty() || y < 0 || y >= image_.GetHeight()) {
        return nullptr;
    }
    return image_.GetRow(y);
}
