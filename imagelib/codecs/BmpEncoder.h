/*
 * Declares the bitmap encoder: the format list and row order answer the encoder framework, while
 * the row length and padded buffer carry from WriteHeader to DoWriteLine.
 */
#pragma once

#include "imagelib/codecs/FormatEncoder.h"

#include <cstdint>
#include <vector>

// Writes uncompressed bottom-up Windows bitmaps with a 40-byte info header.
class BmpEncoder : public FormatEncoder {
public:
    bool IsBottomUp() const override { return true; }
    int GetFormatCount() const override;
    const PixelFormat* GetFormats() const override;
    bool SupportsLargeImages() const override { return true; }

protected:
    bool WriteHeader() override;
    bool DoWriteLine(const ImageLine& line) override;

private:
    uint64_t rowBytes_ = 0;
    std::vector<uint8_t> paddedRow_;
};
