/*
 * Stands in for the parameter block over an in-memory test image. The core sets a region, pulls
 * source rows through ReadRow and pushes destination rows through WriteRow, and each call is
 * logged for the test to inspect. Reads clamp the row to floor(sourceY + sourceHeight) and to the
 * image, clamp columns to the image, and mask off bytes beyond channelCount. Writes copy
 * destinationWidth words into a flat row-major buffer. refuseReadNumber, refuseWriteRow and
 * abortAtCheck let a test make a chosen call fail.
 */
#include "InMemoryVeltraneParams.h"

#include <algorithm>
#include <cmath>
#include <utility>

InMemoryVeltraneParams::InMemoryVeltraneParams(TestImage sourceImage, int channelCount, float x,
                                               float y, float width, float height,
                                               int32_t destinationWidthValue,
                                               int32_t destinationHeightValue)
    : image(std::move(sourceImage)) {
    channels = channelCount;
    sourceX = x;
    sourceY = y;
    sourceWidth = width;
    sourceHeight = height;
    destinationWidth = destinationWidthValue;
    destinationHeight = destinationHeightValue;
    // The buffer is allocated only when both sizes are positive and their product is under 2^26
    // pixels; otherwise destination stays empty. The product is taken in 64 bits, so 50000 x 50000
    // (2.5e9) is compared without int32 overflow.
    if (destinationWidthValue > 0 && destinationHeightValue > 0 &&
        int64_t{destinationWidthValue} * destinationHeightValue < (int64_t{1} << 26)) {
        destination.assign(static_cast<size_t>(destinationWidthValue) * destinationHeightValue, 0);
    }
}

// The last call's values win; regionCalls lets a test check how often the region was set.
void InMemoryVeltraneParams::SetRegion(int32_t x, int32_t y, int32_t width, int32_t height) {
    ++regionCalls;
    regionX = x;
    regionY = y;
    regionWidth = width;
    regionHeight = height;
}

uint32_t InMemoryVeltraneParams::ClampedSource(int64_t x, int64_t y) const {
    // Example: sourceY 1.5 and sourceHeight 2.7 give lastRow floor(4.2) = 4, so a request for y 9
    // becomes 4, and then image.height - 1 if the image is shorter.
    const auto lastRow = static_cast<int64_t>(std::floor(sourceY + sourceHeight));
    const int64_t row =
        std::clamp<int64_t>(std::clamp<int64_t>(y, 0, lastRow), 0, image.height - 1);
    const int64_t column = std::clamp<int64_t>(x, 0, image.width - 1);
    // Three channels give (1 << 24) - 1, keeping the low three bytes. Four or more keep all 32
    // bits, since a shift by 32 is undefined for a 32-bit value.
    const uint32_t mask = channels >= 4 ? 0xffffffffu : (1u << (8 * channels)) - 1u;
    return image.At(column, row) & mask;
}

// The row is logged before the refusal, so a refused read still appears in readRows.
// refuseReadNumber counts calls, not rows: with 3, the third read fails whatever its row.
bool InMemoryVeltraneParams::ReadRow(int32_t row, uint32_t* pixels) {
    readRows.push_back(row);
    if (refuseReadNumber != 0 && static_cast<int64_t>(readRows.size()) == refuseReadNumber) {
        return false;
    }
    for (int32_t i = 0; i < regionWidth; ++i) {
        pixels[i] = ClampedSource(int64_t{regionX} + i, int64_t{regionY} + row);
    }
    return true;
}

// Also logged before the refusal; a refused write leaves destination untouched. The row indexes
// the buffer directly at row * destinationWidth.
bool InMemoryVeltraneParams::WriteRow(int32_t row, const uint32_t* pixels) {
    writtenRows.push_back(row);
    if (row == refuseWriteRow) {
        return false;
    }
    std::copy(pixels, pixels + destinationWidth,
              destination.begin() + static_cast<std::ptrdiff_t>(row) * destinationWidth);
    return true;
}

// With abortAtCheck 3, calls 1 and 2 answer false and every call from the third on answers true.
bool InMemoryVeltraneParams::IsAborted() {
    ++checks;
    return abortAtCheck != 0 && checks >= abortAtCheck;
}
