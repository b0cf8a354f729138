#pragma once

// The save options of the JPEG, PNG and TIFF writers as they are kept in the
// configuration ("Common" scope).

#include "imagelib/PixelFormat.h"

#include <wx/string.h>

constexpr const char* kJpegQualityKey = "/Image Formats/JPEG/Quality";
constexpr const char* kPngCompressionKey = "/Image Formats/PNG/Compression";
constexpr const char* kTiffCompressionKey = "/Image Formats/TIFF/Compression";
constexpr const char* kTiffJpegQualityKey = "/Image Formats/TIFF/JpegQuality";
constexpr const char* kTiffByteOrderKey = "/Image Formats/TIFF/ByteOrder";
constexpr const char* kSaveOptionsHiddenKey = "/HiddenDialogs/SaveOptions";

// Reads the JPEG, then the PNG, then the TIFF settings into the process-wide
// values the encoders use; a missing or unacceptable entry gives the default.
void LoadSaveFormatSettings();
// True for the format keys that have an options page: "jpg", "png" and "tif".
bool HasSaveOptions(const wxString& formatKey);

// Whether a TIFF file of this pixel format can be JPEG-compressed: not with alpha.
bool IsTiffJpegCompressible(PixelFormat format);

// Whether the user hid the save-options dialog. Read from the configuration at
// the first call and then kept; setting it stores it at once.
bool IsSaveOptionsDialogHidden();
void SetSaveOptionsDialogHidden(bool hidden);
// Reads the stored choice again at the next call, as after the program's start.
void ForgetSaveOptionsDialogHidden();
