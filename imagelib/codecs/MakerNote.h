#pragma once

#include "imagelib/codecs/Exiv2Api.h"

// Exiv2 splits the maker notes it knows into vendor groups and cannot encode
// them back. Drops those groups and keeps only a raw Exif.Photo.MakerNote,
// so that a maker note is copied as the block it was read as, or left out.
void KeepOnlyRawMakerNote(Exiv2::ExifData& exif);
