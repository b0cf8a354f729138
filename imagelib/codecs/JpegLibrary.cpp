/*
 * Sets up libjpeg's error manager so that fatal errors go to the caller's exit function and
 * messages go to the codec stored as client data.
 */
#include "imagelib/codecs/JpegLibrary.h"

#include "imagelib/codecs/FormatBase.h"

namespace {
// The library's warnings and trace messages become the codec's warnings.
void RouteJpegMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    // When no owner is set, the message is dropped.
    if (FormatBase* owner = GetJpegOwner(info)) {
        owner->Report(CODEC_MESSAGE_WARNING, text);
    }
}
} // namespace

jpeg_error_mgr* SetupJpegErrorManager(jpeg_error_mgr& manager, void (*errorExit)(j_common_ptr)) {
    // jpeg_std_error fills in the library defaults; only the error exit and the message output are
    // replaced.
    jpeg_error_mgr* standard = jpeg_std_error(&manager);
    standard->error_exit = errorExit;
    standard->output_message = RouteJpegMessage;
    return standard;
}

FormatBase* GetJpegOwner(j_common_ptr info) {
    return static_cast<FormatBase*>(info->client_data);
}
