/*
 * The JPEG entry of the codec framework: its overrides give the format's text, extensions and type
 * code, and create a new decoder or encoder per call.
 */
#pragma once

#include "imagelib/codecs/FormatCodec.h"

class JpgCodec : public FormatCodec {
public:
    void DoGetDescription(IxaString& description) const override;
    std::unique_ptr<FormatDecoder> CreateDecoder() const override;
    std::unique_ptr<FormatEncoder> CreateEncoder() const override;
    void DoGetExtensions(IxaString& extensions) const override;
    uint32_t GetTypeCode() const override;
};
