/*
 * Declares the Targa decoder. It keeps the parsed header, a 256-entry colour map with four bytes
 * per entry, and the whole decoded image in one buffer. ReadHeader fills these in order, and
 * ReadLineAt then copies rows out of the buffer.
 */
#pragma once

#include "imagelib/codecs/DecodedImageBuffer.h"
#include "imagelib/codecs/FormatDecoder.h"

#include <cstdint>

// Reads Truevision Targa files (colour-mapped, true-colour and gray, raw or
// run-length coded) whole into memory.
class TgaDecoder : public FormatDecoder {
public:
    bool ReadHeader(int level) override;
    bool ReadLineAt(int index, ImageLine& line) override;
    bool Close() override;

    // Also used by TgaEncoder to size the header it writes.
    static constexpr int kHeaderBytes = 18;
    static constexpr int kColorMapEntries = 256;

private:
    struct Header {
        uint8_t idLength;
        uint8_t colorMapType;
        uint8_t imageType;
        uint16_t firstEntryIndex;
        uint16_t colorMapLength;
        uint8_t colorMapEntryBits;
        uint16_t width;
        uint16_t height;
        uint8_t pixelDepth;
        uint8_t descriptor;
    };

    bool ReadColorMap();
    PixelFormat ChooseFormat() const;
    bool HasEnoughData(uint64_t filePixelBytes);
    bool DecodeImage();

    Header header_ = {};
    // Four bytes per slot so a 32-bit entry fits; a 24-bit entry leaves its fourth byte zero.
    uint8_t colorMap_[kColorMapEntries * 4] = {};
    int outputBytesPerPixel_ = 0;
    DecodedImageBuffer decoded_;
    // Row stride of the output format, used both for decoding and for ReadLineAt.
    uint64_t bytesPerLine_ = 0;
};
