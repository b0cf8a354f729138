/*
 * Registers an internal format with a fixed description, extension and type code. Its decoder
 * always refuses to read a header, and its encoder advertises four 24- and 32-bit pixel formats,
 * then accepts each row without storing it.
 */
#include "imagelib/codecs/IxaImageCodec.h"

namespace {
constexpr PixelFormat kIxaImageFormats[] = {PF_BGR_24, PF_RGB_24, PF_RGB_32, PF_ARGB_32};
} // namespace

void IxaImageCodec::DoGetDescription(IxaString& description) const {
    description.Assign("IxaImage");
}

std::unique_ptr<FormatDecoder> IxaImageCodec::CreateDecoder() const {
    return std::make_unique<IxaImageDecoder>();
}

std::unique_ptr<FormatEncoder> IxaImageCodec::CreateEncoder() const {
    return std::make_unique<IxaImageEncoder>();
}

void IxaImageCodec::DoGetExtensions(IxaString& extensions) const {
    extensions.Assign("ixaimage");
}

uint32_t IxaImageCodec::GetTypeCode() const {
    return MakeTypeCode("IXAI");
}

bool IxaImageDecoder::ReadHeader(int /*level*/) {
    return false;
}

bool IxaImageDecoder::ReadLineAt(int /*index*/, ImageLine& /*line*/) {
    return false;
}

int IxaImageEncoder::GetFormatCount() const {
    // The element count of the format table, which is 4.
    return static_cast<int>(sizeof(kIxaImageFormats) / sizeof(kIxaImageFormats[0]));
}

const PixelFormat* IxaImageEncoder::GetFormats() const {
    return kIxaImageFormats;
}

// Reports success so that the save protocol keeps delivering rows.
bool IxaImageEncoder::DoWriteLine(const ImageLine& /*line*/) {
    return true;
}
