/*
 * Registers the Targa format with the codec framework: its description, its extensions and its
 * type code. Each request gets a new TgaDecoder or TgaEncoder, owned by the caller.
 */
#include "imagelib/codecs/TgaCodec.h"

#include "imagelib/codecs/TgaDecoder.h"
#include "imagelib/codecs/TgaEncoder.h"

void TgaCodec::DoGetDescription(IxaString& description) const {
    description.Assign("TGA - Truevision Targa");
}

std::unique_ptr<FormatDecoder> TgaCodec::CreateDecoder() const {
    return std::make_unique<TgaDecoder>();
}

std::unique_ptr<FormatEncoder> TgaCodec::CreateEncoder() const {
    return std::make_unique<TgaEncoder>();
}

void TgaCodec::DoGetExtensions(IxaString& extensions) const {
    extensions.Assign("tga;targa;tpic;vda;icb;vst");
}

uint32_t TgaCodec::GetTypeCode() const {
    return MakeTypeCode("TPIC");
}
