#pragma once

#include "imagelib/codecs/FormatEncoder.h"

#include <cstdint>

// Writes uncompressed true-colour or gray Targa files with the top-left origin.
class TgaEncoder : public FormatEncoder {
public:
    int GetFormatCount() const override;
    const PixelFormat* GetFormats() const override;

protected:
    bool WriteHeader() override;
    bool DoWriteLine(const ImageLine& line) override;

private:
    uint64_t rowBytes_ = 0;
};
