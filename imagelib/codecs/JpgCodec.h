#pragma once

#include "imagelib/codecs/FormatCodec.h"

// Describes the format; its reader and writer are not built yet.
class JpgCodec : public FormatCodec {
public:
    void DoGetDescription(IxaString& description) const override;
    std::unique_ptr<FormatDecoder> CreateDecoder() const override;
    void DoGetExtensions(IxaString& extensions) const override;
    uint32_t GetTypeCode() const override;
};
