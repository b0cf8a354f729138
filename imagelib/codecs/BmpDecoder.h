#pragma once

#include "imagelib/codecs/FormatDecoder.h"

#include <cstdint>
#include <memory>
#include <vector>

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
    bool RunLengthReachesTheWholeImage();
    bool AlphaIsZeroEverywhere(PixelFormat format);
    bool DecodeRunLength();
    bool DecodeRunLengthRows();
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
    // A run-length image as decoded: only the rows its stream wrote into, bottom row first,
    // each as long as its last written pixel; every other pixel is entry 0.
    struct RunLengthRow {
        uint64_t row;
        std::vector<uint8_t> pixels;
    };
    std::vector<RunLengthRow> runLengthRows_;
    bool grayPalette_ = false;
    std::unique_ptr<ImagePalette> palette_;
    bool bottomUp_ = true;
};
