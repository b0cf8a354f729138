#include "imagelib/codecs/JpgCodec.h"

void JpgCodec::DoGetDescription(IxaString& description) const {
    description.Assign("JPEG - JFIF Compliant");
}

std::unique_ptr<FormatDecoder> JpgCodec::CreateDecoder() const {
    return nullptr;
}

void JpgCodec::DoGetExtensions(IxaString& extensions) const {
    extensions.Assign("jpg;jpeg;jpe;jfif;jif");
}

uint32_t JpgCodec::GetTypeCode() const {
    return MakeTypeCode("JPEG");
}
