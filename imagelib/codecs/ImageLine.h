#pragma once

#include "imagelib/PixelFormat.h"
#include "imagelib/codecs/ImagePalette.h"

#include <cstdint>
#include <memory>

class BasicImageInfo;

// One row of pixels in a pixel format, owning its bytes or pointing at somebody else's.
class ImageLine {
public:
    ImageLine();
    ImageLine(int width, PixelFormat format, uint8_t* data, const ImagePalette* palette);
    explicit ImageLine(const BasicImageInfo& info);
    ImageLine(const ImageLine& other, PixelFormat format);
    ImageLine(const ImageLine&) = delete;
    ImageLine& operator=(const ImageLine&) = delete;
    ~ImageLine();

    // Points at data without owning it, or allocates the row when data is null;
    // false when that allocation fails.
    bool Create(int width, PixelFormat format, uint8_t* data, const ImagePalette* palette);
    // Copies the other line, converted to format unless format is 0 or the other's.
    bool Assign(const ImageLine& other, PixelFormat format);
    bool ConvertTo(PixelFormat format);
    void SetData(uint8_t* data);

    int GetWidth() const { return width_; }
    PixelFormat GetPixelFormat() const { return format_; }
    uint8_t* GetData() { return data_; }
    const uint8_t* GetData() const { return data_; }
    const ImagePalette* GetPalette() const { return palette_.get(); }
    uint64_t GetByteCount() const;

private:
    void Free();

    int width_ = 0;
    PixelFormat format_ = 0;
    uint8_t* data_ = nullptr;
    std::unique_ptr<uint8_t[]> ownedData_;
    std::unique_ptr<ImagePalette> palette_;
};
