#pragma once

class ImageInfo;

// Writes the Exif, IPTC and XMP of the description into a finished JPEG file:
// the source's metadata adapted to the output, and for CMYK output without IPTC
// the digitization date of today. Never fails the image: every error is ignored,
// and a rewrite that falls short leaves the finished file as it was.
void WriteJpegMetadata(const char* path, const ImageInfo& info);
