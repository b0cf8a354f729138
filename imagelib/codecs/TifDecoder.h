#pragma once

#include "imagelib/codecs/FormatDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

struct tiff;

// Reads TIFF files through libtiff on the codec's stream: rows straight into the caller's
// line where the file's layout matches a pixel format, through a scanline buffer where
// samples must be picked or converted, or from a whole-image RGBA raster for the layouts
// only libtiff's RGBA reader understands.
class TifDecoder : public FormatDecoder {
public:
    TifDecoder();
    ~TifDecoder() override;

    bool Close() override;
    bool IsRandomAccess() const override;
    bool ReadHeader(int level) override;
    bool ReadLineAt(int index, ImageLine& line) override;

private:
    // Where a row comes from.
    enum RowSource { kRowsDirect, kRowsThroughBuffer, kRowsFromFloat, kRowsFromRaster };

    struct FreeDeleter {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };

    bool CheckSignature();
    bool ReadDescription();
    void ReadResolution(double& resolutionX, double& resolutionY);
    bool ChooseRowSource(PixelFormat& format);
    bool ReadMetadata();
    bool AllocateBuffers();
    bool HasAllImageData() const;
    bool IsStrileInFile(uint32_t index, uint64_t fileSize) const;
    bool FirstStripCanHoldARow() const;
    void CopyRasterRow(int index, uint8_t* row) const;
    void PickSamples(uint8_t* row) const;
    void ConvertFloatSamples(uint8_t* row) const;
    void FinishRow(uint8_t* row) const;

    tiff* tiff_ = nullptr;
    std::unique_ptr<uint8_t, FreeDeleter> raster_;
    uint16_t photometric_ = 0;
    uint16_t compression_ = 0;
    std::unique_ptr<uint8_t[]> scanlineBuffer_;
    int extraSamples_ = 0;

    RowSource rowSource_ = kRowsDirect;
    bool bigEndian_ = false;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint16_t planarConfig_ = 1;
    uint16_t samplesPerPixel_ = 1;
    uint16_t bitsPerSample_ = 1;
    int formatChannels_ = 1;
    uint64_t scanlineSize_ = 0;
};

// Turns ARGB pixels between the file's order (R, G, B, A) and the memory order of PF_ARGB_32
// and PF_ARGB_64 by swapping samples 0 and 2; the same swap works both ways.
void SwapTiffArgbSamples(uint8_t* row, uint32_t width, int bytesPerSample);
