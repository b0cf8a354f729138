/*
 * Describes the GIF format to the registry: its description, the single extension "gif", a type
 * code packed by MakeTypeCode and a factory of GifDecoder.
 */
#include "imagelib/codecs/GifCodec.h"

#include "imagelib/codecs/GifDecoder.h"

void GifCodec::DoGetDescription(IxaString& description) const {
    description.Assign("GIF - Graphics Interchange Format");
}

std::unique_ptr<FormatDecoder> GifCodec::CreateDecoder() const {
    return std::make_unique<GifDecoder>();
}

void GifCodec::DoGetExtensions(IxaString& extensions) const {
    extensions.Assign("gif");
}

uint32_t GifCodec::GetTypeCode() const {
    return MakeTypeCode("GIFf");
}
