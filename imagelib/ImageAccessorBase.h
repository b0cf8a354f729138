#pragma once

#include "imagelib/PixelFormat.h"

#include <cstdint>

// Row interface through which the resize methods read their source and write their result. Rows
// travel as 16-bit channel values, one per channel of the format in the order the format stores
// them in memory (8-bit data widened by 257), so that the methods compute in one channel width
// whatever holds the pixels. Reads outside the image repeat its border pixels.
class ImageAccessorBase {
public:
    ImageAccessorBase(void* owner, PixelFormat format, int height);
    virtual ~ImageAccessorBase() = default;
    ImageAccessorBase(const ImageAccessorBase&) = delete;
    ImageAccessorBase& operator=(const ImageAccessorBase&) = delete;

    // Reads count pixels of row y from column x; rows above and below repeat the edge rows.
    virtual void ReadRow(int x, int count, int y, std::uint16_t* channels);
    // Writes count pixels into row y; an accessor that is only read ignores writes.
    virtual void WriteRow(int x, int count, int y, const std::uint16_t* channels);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const { return height_; }

    // The resize job or preview job that made the accessor.
    void* GetOwner() const { return owner_; }
    PixelFormat GetFormat() const { return format_; }
    // Channel values per pixel in a row of this accessor.
    int GetChannelCount() const;
    // The 16-bit-per-channel format of the accessor's colour model; 0 for paletted formats.
    PixelFormat GetFormat16() const;

protected:
    // Reads count pixels of row y, which ReadRow has brought inside the rows.
    virtual void ReadRowRaw(int x, int count, int y, std::uint16_t* channels) = 0;

    // Converts count pixels of a row of the accessor's format, starting at pixel x >= 0.
    void RowsToChannels16(int x, int count, const std::uint8_t* row, std::uint16_t* channels) const;
    // Converts count pixels of channel values into the start of a row of the accessor's format.
    void RowsFromChannels16(int count, const std::uint16_t* channels, std::uint8_t* row) const;
    // Reads count pixels from column x of a row of the given width; columns left of the row repeat
    // its first pixel and columns right of it its last pixel. An empty row reads as zeros.
    void ReadSpanReplicated(int x, int count, const std::uint8_t* row, int width,
                            std::uint16_t* channels) const;
    // Fills count pixels' channel values with 0, what an image without pixels reads as.
    void ClearChannels(int count, std::uint16_t* channels) const;

private:
    bool HasChannelRows() const;
    void ConvertToFormat16(int x, int count, const std::uint8_t* row,
                           std::uint16_t* channels) const;
    void RepeatFirstPixel(int count, std::uint16_t* channels) const;

    void* owner_;
    PixelFormat format_;
    int height_;
};
