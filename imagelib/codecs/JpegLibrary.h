#pragma once

// What the JPEG reader and writer share in their use of libjpeg: leaving the
// library's error exit by an exception, and its messages routed to the codec
// that owns the library object (client_data), never to the terminal.

#include <cstdio> // jpeglib.h needs FILE declared first
#include <jpeglib.h>

class FormatBase;

// Thrown by the error exits; the codec catches it at its boundary.
struct JpegLibraryError {};

// The standard error manager with the given error exit and the message routing.
jpeg_error_mgr* SetupJpegErrorManager(jpeg_error_mgr& manager, void (*errorExit)(j_common_ptr));
// The codec whose library object this is.
FormatBase* GetJpegOwner(j_common_ptr info);
