/*
 * Registers the TIFF format with the codec framework: its description, its extensions and its type
 * code. Each request gets a new TifDecoder or TifEncoder, owned by the caller.
 */
#include "imagelib/codecs/TifCodec.h"

#include "imagelib/codecs/TifDecoder.h"
#include "imagelib/codecs/TifEncoder.h"

void TifCodec::DoGetDescription(IxaString& description) const {
    description.Assign("TIFF - Tagged Image File Format");
}

std::unique_ptr<FormatDecoder> TifCodec::CreateDecoder() const {
    return std::make_unique<TifDecoder>();
}

std::unique_ptr<FormatEncoder> TifCodec::CreateEncoder() const {
    return std::make_unique<TifEncoder>();
}

void TifCodec::DoGetExtensions(IxaString& extensions) const {
    extensions.Assign("tif;tiff");
}

uint32_t TifCodec::GetTypeCode() const {
    return MakeTypeCode("TIFF");
}
