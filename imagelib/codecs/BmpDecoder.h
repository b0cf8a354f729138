#pragma once

#include "imagelib/codecs/DecodedImageBuffer.h"
#include "imagelib/codecs/FormatDecoder.h"

#include <cstdint>
#include <memory>

// Reads Windows bitmaps: 12-, 40- and 56-byte info headers, 1 to 32 bits per pixel,
// bit-field masks and 8-bit run-length compression.
class BmpDecoder : public FormatDecoder {
public:
    bool ReadHeader(int level) override;
    bool ReadLineAt(int index, ImageLine& line) override;
    bool Close() override;

private:
    void Reset();
    bool ReadInfoHeader();
    bool IsSupported() const;
    double ReadResolution(uint32_t pixelsPerMetre) const;
    bool ReadPalette();
    PixelFormat ChooseFormat() const;
    bool HasAllPixelData();
    bool RunLengthReachesEveryRow();
    bool AlphaIsZeroEverywhere(PixelFormat format);
    bool DecodeRunLength();
    uint64_t GetRowStride() const;
    uint64_t GetRowBytes() const;

    uint32_t fileDataOffset_ = 0;
    uint32_t infoHeaderSize_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint16_t planes_ = 0;
    uint16_t bitCount_ = 0;
    uint32_t compression_ = 0;
    uint32_t imageSize_ = 0;
    uint32_t pixelsPerMetreX_ = 0;
    uint32_t pixelsPerMetreY_ = 0;
    uint32_t coloursUsed_ = 0;
    uint32_t coloursImportant_ = 0;
    uint32_t redMask_ = 0;
    uint32_t greenMask_ = 0;
    uint32_t blueMask_ = 0;
    uint32_t alphaMask_ = 0;
    uint64_t dataOffset_ = 0;
    DecodedImageBuffer decoded_;
    bool grayPalette_ = false;
    std::unique_ptr<ImagePalette> palette_;
    bool bottomUp_ = true;
};
