#pragma once

// What the PNG reader and writer share in their use of libpng: leaving the
// library's error callback by an exception, and its warnings routed to the codec
// that owns the library structure (the error pointer), never to the terminal.

#include <png.h>

class FormatBase;

// Thrown by the error callbacks; the codec catches it at its boundary.
struct PngLibraryError {};

// The warning callback of both structures.
void RoutePngWarning(png_structp png, png_const_charp text);
// The codec whose library structure this is.
FormatBase* GetPngOwner(png_const_structrp png);
