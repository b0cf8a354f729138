#pragma once

#include <cstdarg>

class FormatBase;
struct tiff;

// libtiff over the codec's own stream: client I/O procedures and per-handle message
// handlers, so that a worker thread's messages reach the codec that caused them.

// Opens libtiff on the codec's stream in mode "r" or "w..."; none when the library refused
// (it has reported why).
tiff* OpenTiffOnStream(FormatBase& codec, const char* mode);

// Format the library's message into at most 511 characters, drop a leading ": " and report
// it through the codec; they answer 1 so that the library never falls back to the terminal.
// The library's note that a file uses the older Deflate identifier is dropped: every
// Deflate file this program writes keeps that identifier on purpose.
int TiffWarningHandler(tiff* handle, void* codec, const char* module, const char* format,
                       va_list arguments);
int TiffErrorHandler(tiff* handle, void* codec, const char* module, const char* format,
                     va_list arguments);
