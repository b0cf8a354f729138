#pragma once

// Exif, IPTC and XMP in JPEG files, each block in segments of its own before the image data:
// Exif in an APP1 segment after "Exif\0\0", XMP in an APP1 segment after its namespace name and
// a zero byte and the extended part of a long packet in APP1 segments of its own, and IPTC as a
// resource of a Photoshop image-resource block, which APP13 segments carry after
// "Photoshop 3.0\0", cut into pieces when it is long.

#include "imagelib/codecs/JpegLibrary.h"

#include <cstdint>
#include <memory>
#include <vector>

class ImageInfo;
class IxaFile;
class twMetadata;

// Reads each block from the file's segments on its own: one that cannot be read costs none of
// the others. None when the file holds none; the stream's position is kept.
std::unique_ptr<twMetadata> ReadJpegMetadata(IxaFile& stream);

// The payloads of the metadata segments of a JPEG file being written.
struct JpegMetadataSegments {
    std::vector<std::vector<uint8_t>> app1;  // Exif, then XMP and its extension
    std::vector<std::vector<uint8_t>> app13; // the block holding the IPTC, in pieces
};

// What the output carries: the source's metadata adapted to the output image, and for CMYK
// output without IPTC the digitization date of today. A block that cannot be encoded, or that
// is too large for its segment, is left out with a warning; the others are kept.
JpegMetadataSegments EncodeJpegMetadata(const ImageInfo& info);
// Writes the payloads as markers of one kind; call after jpeg_start_compress, before the first
// row. A failed write leaves through the library's error exit, as a failed row does.
void WriteJpegMarkers(j_compress_ptr info, int marker,
                      const std::vector<std::vector<uint8_t>>& payloads);
