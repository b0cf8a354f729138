/*
 * Routes libpng warnings to the codec stored as the library's error pointer, and drops them when
 * none is set.
 */
#include "imagelib/codecs/PngLibrary.h"

#include "imagelib/codecs/FormatBase.h"

void RoutePngWarning(png_structp png, png_const_charp text) {
    if (FormatBase* owner = GetPngOwner(png)) {
        owner->Report(CODEC_MESSAGE_WARNING, text);
    }
}

FormatBase* GetPngOwner(png_const_structrp png) {
    return static_cast<FormatBase*>(png_get_error_ptr(png));
}
