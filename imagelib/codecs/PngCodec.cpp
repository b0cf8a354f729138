#include "imagelib/codecs/PngCodec.h"

void PngCodec::DoGetDescription(IxaString& description) const {
    description.Assign("PNG - Portable Network Graphics");
}

std::unique_ptr<FormatDecoder> PngCodec::CreateDecoder() const {
    return nullptr;
}

void PngCodec::DoGetExtensions(IxaString& extensions) const {
    extensions.Assign("png;ping");
}

uint32_t PngCodec::GetTypeCode() const {
    return MakeTypeCode("PNGf");
}
