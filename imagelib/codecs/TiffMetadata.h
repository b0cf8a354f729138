#pragma once

#include "imagelib/codecs/Exiv2Api.h"

#include <memory>

class IxaFile;
class twMetadata;
struct tiff;

// Exif and IPTC in TIFF files. libtiff writes IFD0 and knows nothing of Exif: while the
// header is written, the baseline Exif tags go into IFD0 and the entries that will point at
// the Exif and GPS directories and hold the IPTC block are reserved; once libtiff has closed
// the file, the directories are appended and the reserved entries filled in.

// Exif, IPTC and XMP of an open TIFF file: what Exiv2 reads from the stream, with the IPTC
// field's block and the XMP packet field taken over it, each on its own (the packet as its
// bytes). None when nothing was found.
std::unique_ptr<twMetadata> ReadTiffMetadata(tiff* handle, IxaFile* stream, bool bigEndian);

// Copies the baseline IFD0 tags and reserves the Exif and GPS pointers and the IPTC block.
// A field libtiff refuses ends the copying; the image is written all the same.
void WriteExifToTiffFields(tiff* handle, const Exiv2::ExifData& exif, const Exiv2::IptcData& iptc);

// Appends the Exif, Interoperability and GPS directories to a finished file, writes the IPTC
// block into its reserved place and patches the pointers. Throws Exiv2 errors.
void AppendExifToTiffFile(Exiv2::BasicIo& io, const Exiv2::ExifData& exif,
                          const Exiv2::IptcData& iptc);
