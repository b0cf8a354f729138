#pragma once

#include "imagelib/ImageAccessorBase.h"

class IxaImage;

// Row accessor over an image in memory. Writes fill whole rows from column 0: callers write rows of
// an image sized to the written area.
class ImageAccessorIxaImage : public ImageAccessorBase {
public:
    // The image is not owned and must outlive the accessor.
    ImageAccessorIxaImage(void* owner, IxaImage& image);

    void WriteRow(int x, int count, int y, const std::uint16_t* channels) override;
    int GetWidth() const override;
    int GetHeight() const override;

protected:
    void ReadRowRaw(int x, int count, int y, std::uint16_t* channels) override;

private:
    // Row y of the image, or null when the image has no such row.
    std::uint8_t* RowOrNull(int y) const;

    IxaImage& image_;
};
