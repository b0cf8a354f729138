#pragma once

#include "imagelib/codecs/Exiv2Api.h"

#include <cstdint>
#include <string>

// The three containers a twExiv holds, for the codecs that write them.
struct twExivData {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    std::string xmpPacket;
    // The size of a packet too large for a JPEG segment, taken without its bytes: it is written
    // nowhere, and a save that would write it says so. 0 without one; xmpPacket is then empty.
    uint64_t oversizedXmpBytes = 0;
    // The extended part the packet names, byte for byte; empty without one.
    std::string xmpExtension;
};
