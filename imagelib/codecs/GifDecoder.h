#pragma once

#include "imagelib/codecs/DecodedImageBuffer.h"
#include "imagelib/codecs/FormatDecoder.h"

#include <cstdint>
#include <memory>

class StreamByteReader;

// Reads the first image of a GIF file (87a or 89a) whole, as palette indices with
// its colour table, and delivers rows of 24-bit colour.
class GifDecoder : public FormatDecoder {
public:
    GifDecoder();
    ~GifDecoder() override;

    bool ReadHeader(int level) override;
    bool ReadLineAt(int index, ImageLine& line) override;

    static constexpr int kColorTableBytes = 256 * 3;

private:
    struct GifImage;
    class LzwReader;

    bool DecodeFile();
    bool ReadExtension(StreamByteReader& reader);
    bool ReadImage(StreamByteReader& reader);
    bool CheckRestOfFile(StreamByteReader& reader);
    // Where row y of the image starts among the pixels in the order they were decoded.
    uint64_t RowStart(int y) const;

    uint16_t screenWidth_ = 0;
    uint16_t screenHeight_ = 0;
    uint8_t backgroundIndex_ = 0;
    uint8_t globalColorTable_[kColorTableBytes] = {};
    int transparentIndex_ = -1;
    int disposal_ = -1;
    int delayMs_ = -1;
    std::unique_ptr<GifImage> firstImage_;
};
