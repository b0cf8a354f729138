/*
 * Names the PNG format, its semicolon-separated extensions and its four-character type code, and
 * creates a new PngDecoder or PngEncoder on each request.
 */
#include "imagelib/codecs/PngCodec.h"

#include "imagelib/codecs/PngDecoder.h"
#include "imagelib/codecs/PngEncoder.h"

void PngCodec::DoGetDescription(IxaString& description) const {
    description.Assign("PNG - Portable Network Graphics");
}

std::unique_ptr<FormatDecoder> PngCodec::CreateDecoder() const {
    return std::make_unique<PngDecoder>();
}

std::unique_ptr<FormatEncoder> PngCodec::CreateEncoder() const {
    return std::make_unique<PngEncoder>();
}

void PngCodec::DoGetExtensions(IxaString& extensions) const {
    extensions.Assign("png;ping");
}

uint32_t PngCodec::GetTypeCode() const {
    return MakeTypeCode("PNGf");
}
