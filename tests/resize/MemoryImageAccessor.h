#pragma once

#include "resize/ImageAccessor.h"

#include <cstdint>
#include <vector>

// A sampling accessor over bytes in memory, tightly packed rows. It checks that every raw read
// and write lies inside the image and records the raw reads, so tests can see how runs are split.
class MemoryImageAccessor : public ImageAccessor {
public:
    struct RawRead {
        int x;
        int y;
        int count;
    };

    MemoryImageAccessor(int width, int height, PixelFormat format,
                        ImageEdgeMode columnEdgeMode = kEdgeClamp,
                        ImageEdgeMode rowEdgeMode = kEdgeClamp);

    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }

    uint8_t* Pixel(int x, int y);
    const uint8_t* Pixel(int x, int y) const;
    // Byte b of pixel (x, y).
    uint8_t At(int x, int y, int b = 0) const { return Pixel(x, y)[b]; }
    void Set(int x, int y, int b, uint8_t value) { Pixel(x, y)[b] = value; }

    std::vector<RawRead> reads;
    // Raw reads and writes that did not lie inside the image.
    int outsideAccesses = 0;
    int rowsWritten = 0;

protected:
    void ReadRaw(int x, int y, int count, uint8_t* out) override;
    void WriteRaw(int x, int y, int count, const uint8_t* pixels) override;

private:
    bool Inside(int x, int y, int count) const;

    int width_;
    int height_;
    std::vector<uint8_t> bytes_;
};
