#pragma once

#include "resize/VeltraneParams.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// An image of pixel words held in memory.
struct TestImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int64_t x, int64_t y) const { return pixels[y * width + x]; }
};

// A parameter block over an in-memory image that reads rows the way the method's adapter does:
// the source row is clamped to 0..floor(source y + source height) and to the image, columns
// outside the image repeat the edge pixels. It records what the core asked for and can refuse
// reads and writes or abort at a chosen check.
class InMemoryVeltraneParams : public VeltraneParams {
public:
    InMemoryVeltraneParams(TestImage image, int channelCount, float x, float y, float width,
                           float height, int32_t destinationWidthValue,
                           int32_t destinationHeightValue);

    void SetRegion(int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool ReadRow(int32_t row, uint32_t* pixels) override;
    bool WriteRow(int32_t row, const uint32_t* pixels) override;
    bool IsAborted() override;

    // The source pixel that a read of absolute source position (x, y) delivers.
    uint32_t ClampedSource(int64_t x, int64_t y) const;
    uint32_t Written(int32_t x, int32_t y) const {
        return destination[static_cast<std::size_t>(y) * destinationWidth + x];
    }

    TestImage image;
    int regionCalls = 0;
    int32_t regionX = 0;
    int32_t regionY = 0;
    int32_t regionWidth = 0;
    int32_t regionHeight = 0;
    std::vector<int32_t> readRows;
    std::vector<int32_t> writtenRows;
    std::vector<uint32_t> destination;

    // IsAborted answers true from this call on (counted from 1); 0 never.
    int64_t abortAtCheck = 0;
    int64_t checks = 0;
    // The read of this many'th row (counted from 1) is refused; 0 never.
    int64_t refuseReadNumber = 0;
    // The write of this destination row is refused; -1 never.
    int32_t refuseWriteRow = -1;
};
