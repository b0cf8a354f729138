#pragma once

#include "imagelib/codecs/Exiv2Api.h"

#include <string>

// The three containers a twExiv holds, for the codecs that write them.
struct twExivData {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    std::string xmpPacket;
    // The extended part the packet names, byte for byte; empty without one.
    std::string xmpExtension;
};
