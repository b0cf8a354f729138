#pragma once

#include "imagelib/PixelFormat.h"
#include "imagelib/codecs/ImagePalette.h"

#include <cstdint>
#include <memory>

// Size, resolution and pixel format of an image, with the palette of the
// paletted formats.
class BasicImageInfo {
public:
    BasicImageInfo();
    BasicImageInfo(const BasicImageInfo& other);
    BasicImageInfo& operator=(const BasicImageInfo& other);
    virtual ~BasicImageInfo();

    void Set(uint32_t width, uint32_t height, PixelFormat format, double resolutionX,
             double resolutionY);
    // Replaces the palette: a fresh one of 2^bits entries for the paletted formats, none otherwise.
    void SetPixelFormat(PixelFormat format);
    void SetResolution(double resolutionX, double resolutionY);

    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    double GetResolutionX() const { return resolutionX_; }
    double GetResolutionY() const { return resolutionY_; }
    PixelFormat GetPixelFormat() const { return format_; }
    ImagePalette* GetPalette() { return palette_.get(); }
    const ImagePalette* GetPalette() const { return palette_.get(); }
    int GetBitsPerPixel() const;
    // (width x bits per pixel + 7) / 8, in 64 bits so that no header can overflow it.
    uint64_t GetBytesPerLine() const;

protected:
    void CopyBasics(const BasicImageInfo& other);

private:
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    double resolutionX_ = 0.0;
    double resolutionY_ = 0.0;
    PixelFormat format_ = 0;
    std::unique_ptr<ImagePalette> palette_;
};

// True for the four paletted formats.
bool IsPalettedFormat(PixelFormat format);
