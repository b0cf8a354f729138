/*
 * Describes the BMP format, with its description text, extensions "bmp;dib" and type code, and
 * hands out a fresh decoder or encoder on each call.
 */
#include "imagelib/codecs/BmpCodec.h"

#include "imagelib/codecs/BmpDecoder.h"
#include "imagelib/codecs/BmpEncoder.h"

void BmpCodec::DoGetDescription(IxaString& description) const {
    description.Assign("BMP - Windows Bitmap");
}

std::unique_ptr<FormatDecoder> BmpCodec::CreateDecoder() const {
    return std::make_unique<BmpDecoder>();
}

std::unique_ptr<FormatEncoder> BmpCodec::CreateEncoder() const {
    return std::make_unique<BmpEncoder>();
}

void BmpCodec::DoGetExtensions(IxaString& extensions) const {
    extensions.Assign("bmp;dib");
}

uint32_t BmpCodec::GetTypeCode() const {
    return MakeTypeCode("BMP ");
}
