#include "imagelib/codecs/TifCodec.h"

void TifCodec::DoGetDescription(IxaString& description) const {
    description.Assign("TIFF - Tagged Image File Format");
}

std::unique_ptr<FormatDecoder> TifCodec::CreateDecoder() const {
    return nullptr;
}

void TifCodec::DoGetExtensions(IxaString& extensions) const {
    extensions.Assign("tif;tiff");
}

uint32_t TifCodec::GetTypeCode() const {
    return MakeTypeCode("TIFF");
}
