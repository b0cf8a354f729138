#pragma once

// ICC profiles in JPEG files: the profile is cut into pieces that each go into
// an APP2 marker after the "ICC_PROFILE" signature, with the piece's sequence
// number (from 1) and the number of pieces.

#include "imagelib/codecs/JpegLibrary.h"

#include <cstdint>
#include <vector>

// The largest piece one marker holds: 65535 minus the length field and the
// 14-byte piece header.
constexpr uint32_t kIccPieceBytes = 65519;

// Writes the profile's markers; call after jpeg_start_compress, before the first row.
// A profile too large to be numbered in one byte is not written.
void WriteIccProfileMarkers(j_compress_ptr info, const uint8_t* data, uint32_t size);
// Asks the library to keep the APP2 markers; call before the header is read.
void SetupReadIccProfile(j_decompress_ptr info);
// Joins the kept pieces in sequence order; false, and no profile, unless the
// pieces form one complete set.
bool ReadIccProfileMarkers(j_decompress_ptr info, std::vector<uint8_t>& profile);
