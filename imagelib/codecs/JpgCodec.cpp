/*
 * Describes the JPEG format to the codec framework: a fixed description text, the file extensions
 * it claims, a type code made from "JPEG", and a new decoder or encoder for each request.
 */
#include "imagelib/codecs/JpgCodec.h"

#include "imagelib/codecs/JpgDecoder.h"
#include "imagelib/codecs/JpgEncoder.h"

void JpgCodec::DoGetDescription(IxaString& description) const {
    description.Assign("JPEG - JFIF Compliant");
}

std::unique_ptr<FormatDecoder> JpgCodec::CreateDecoder() const {
    return std::make_unique<JpgDecoder>();
}

std::unique_ptr<FormatEncoder> JpgCodec::CreateEncoder() const {
    return std::make_unique<JpgEncoder>();
}

void JpgCodec::DoGetExtensions(IxaString& extensions) const {
    extensions.Assign("jpg;jpeg;jpe;jfif;jif");
}

uint32_t JpgCodec::GetTypeCode() const {
    return MakeTypeCode("JPEG");
}
