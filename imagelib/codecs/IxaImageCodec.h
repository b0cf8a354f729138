#pragma once

#include "imagelib/codecs/FormatCodec.h"

// Internal pseudo-format that lets the save protocol run while the pixels go to an
// in-memory image through a row accessor.
class IxaImageCodec : public FormatCodec {
public:
    bool IsInternal() const override { return true; }
    void DoGetDescription(IxaString& description) const override;
    std::unique_ptr<FormatDecoder> CreateDecoder() const override;
    std::unique_ptr<FormatEncoder> CreateEncoder() const override;
    void DoGetExtensions(IxaString& extensions) const override;
    uint32_t GetTypeCode() const override;
};

// Reads nothing: its header always fails.
class IxaImageDecoder : public FormatDecoder {
public:
    bool ReadHeader(int level) override;
    bool ReadLineAt(int index, ImageLine& line) override;
};

// Accepts every row and writes nothing.
class IxaImageEncoder : public FormatEncoder {
public:
    int GetFormatCount() const override;
    const PixelFormat* GetFormats() const override;
    bool SupportsLargeImages() const override { return true; }

protected:
    bool WriteHeader() override { return true; }
    bool DoWriteLine(const ImageLine& line) override;
};
